/*
 * Defines the application's icon as the XPM picture compiled in from bpmcounter.xpm.
 */
#include "forms/application.h"

#include "app/bpmcounter.xpm"

const char* const* const forms::MainIcon = bpmcounter_xpm;
