/*
 * Adjusts and reads the environment variables that steer Qt. The two setters change the whole
 * process's environment, so they must run before Qt reads it. The readers split QT_QPA_PLATFORM
 * into views, and UnsupportedPlatform returns a copy that outlives later changes to the variable.
 */
#include "forms/qt/toolkit_environment.h"

#include <cstdlib>
#include <string_view>

namespace forms {

void TakeOverScaling() {
  for (const char* variable :
       {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
        "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_DPI_ADJUSTMENT_POLICY", "QT_USE_PHYSICAL_DPI",
        "QT_DEVICE_PIXEL_RATIO"})
    ::unsetenv(variable);
  ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
}

void PaintWithoutSharedMemory() {
  // docs/quirks.md: xcb-shm-fd-ahead-of-reply
  ::setenv("QT_XCB_NO_MITSHM", "1", 1);
}

std::optional<std::vector<std::string_view>> AskedPlatforms() {
  const char* value = std::getenv("QT_QPA_PLATFORM");
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::vector<std::string_view> entries;
  std::string_view list = value;
  while (!list.empty()) {
    const auto end = list.find(';');
    if (const std::string_view entry = list.substr(0, end); !entry.empty()) entries.push_back(entry);
    // Without this break, npos + 1 wraps to 0, nothing is removed and the loop never ends.
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  // A value of ";" gives an empty list here, not nullopt.
  return entries;
}

std::string_view PlatformName(std::string_view entry) { return entry.substr(0, entry.find(':')); }

std::optional<std::string> UnsupportedPlatform() {
  for (const std::string_view entry : AskedPlatforms().value_or(std::vector<std::string_view>{})) {
    const std::string_view name = PlatformName(entry);
    // Wayland matches by prefix, so "wayland-egl" passes; the other names must match exactly.
    if (name != "xcb" && !name.starts_with("wayland") && name != "offscreen" && name != "minimal")
      return std::string(entry);
  }
  return std::nullopt;
}

}  // namespace forms
