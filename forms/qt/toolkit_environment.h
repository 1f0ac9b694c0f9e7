// What the environment may tell Qt before it starts, and what it may not.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// The form scales itself, once, by the desktop's font DPI (QT_FONT_DPI is
// one of its sources, and the form bounds it). Qt's own scaling variables
// (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, ...) would scale it a second
// time, by factors nobody bounds: they are removed from the process's
// environment, and Qt's scaling is switched off. Desktops set them for every
// Qt program, so they are not an error.
void TakeOverScaling();

// Qt's X11 backing store takes its shared memory from the X server, as a file
// descriptor in a reply; with many events waiting for the program the
// descriptor can come ahead of its reply, and libxcb then closes the
// connection. The strip's images are small enough to go through the
// connection itself, so Qt is told to use no shared memory there.
void PaintWithoutSharedMemory();

// The entries of QT_QPA_PLATFORM in the order Qt tries them, each as written
// ("xcb:option=..."), empty ones left out as Qt skips them; nullopt where the
// variable is unset or empty. They point into the environment.
std::optional<std::vector<std::string_view>> AskedPlatforms();

// The platform an entry names: "xcb" of "xcb:option=...".
std::string_view PlatformName(std::string_view entry);

// The first entry of QT_QPA_PLATFORM ("wayland;xcb", "xcb:option") that names
// no platform the program can run on, as written; nullopt when there is none.
// Qt would abort on it with a screenful of advice and a core dump.
std::optional<std::string> UnsupportedPlatform();

}  // namespace forms
