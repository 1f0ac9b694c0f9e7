#include "forms/application.h"

// The name packaging/ installs the entry by (BPM_APP_ID): the two are one.
const char* const forms::DesktopEntry = BPM_APP_ID;
