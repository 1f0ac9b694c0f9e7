#include "forms/qt/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace forms {

FontConfigurationLoader::FontConfigurationLoader() {
  try {
    // A failure here only means Qt reads the configuration itself, later.
    thread_ = std::thread([] { static_cast<void>(FcInit()); });
  } catch (const std::system_error&) {
  }
}

FontConfigurationLoader::~FontConfigurationLoader() { Wait(); }

void FontConfigurationLoader::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace forms
