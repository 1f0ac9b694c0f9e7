// What the program defines for forms/, in tests that have no program.
#include "forms/application.h"

const char* const* const forms::MainIcon = nullptr;
const char* const forms::RunningMarkerPrefix = "FormsTest";
const char* const forms::DesktopEntry = "forms-test";
