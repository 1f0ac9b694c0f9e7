#include "forms/application.h"

// The installer builds the same name (packaging/windows/running_copy.nsh):
// the two change together.
const char* const forms::RunningMarkerPrefix = "BpmCounter";
