/*
 * Defines the main icon as null, for programs without an icon.
 */
#include "forms/application.h"

const char* const* const forms::MainIcon = nullptr;
