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

std::optional<std::string> UnsupportedPlatform() {
  const char* value = std::getenv("QT_QPA_PLATFORM");
  if (value == nullptr) return std::nullopt;
  std::string_view list = value;
  // Qt tries the entries in order; an empty entry is skipped, as Qt does.
  while (!list.empty()) {
    const auto end = list.find(';');
    const std::string_view entry = list.substr(0, end);
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (!entry.empty() && name != "xcb" && !name.starts_with("wayland") && name != "offscreen" &&
        name != "minimal")
      return std::string(entry);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return std::nullopt;
}

}  // namespace forms
