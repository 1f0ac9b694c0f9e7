#include "forms/qt/font_configuration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace {

// The loader is made before Qt and may outlive a start-up that fails early:
// it must end its thread in every order of use, never leave it running into
// std::thread's terminate.
TEST(FontConfigurationLoader, EndsItsThreadWhateverTheOrder) {
  const auto orders = {"destroyed unwaited", "waited", "waited twice"};
  for (const char* order : orders) {
    SCOPED_TRACE(order);
    EXPECT_EXIT(
        {
          {
            forms::FontConfigurationLoader loader;
            if (std::string_view(order) != "destroyed unwaited") loader.Wait();
            if (std::string_view(order) == "waited twice") loader.Wait();
          }
          std::exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}

}  // namespace
