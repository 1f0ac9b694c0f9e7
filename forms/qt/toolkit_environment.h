// What the environment may tell Qt before it starts, and what it may not.
#pragma once

#include <optional>
#include <string>

namespace forms {

// The form scales itself, once, by the desktop's font DPI (QT_FONT_DPI is
// one of its sources, and the form bounds it). Qt's own scaling variables
// (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, ...) would scale it a second
// time, by factors nobody bounds: they are removed from the process's
// environment, and Qt's scaling is switched off. Desktops set them for every
// Qt program, so they are not an error.
void TakeOverScaling();

// The first entry of QT_QPA_PLATFORM ("wayland;xcb", "xcb:option") that names
// no platform the program can run on, as written; nullopt when there is none.
// Qt would abort on it with a screenful of advice and a core dump.
std::optional<std::string> UnsupportedPlatform();

}  // namespace forms
