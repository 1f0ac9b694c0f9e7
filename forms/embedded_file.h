#pragma once

#include <string_view>

namespace forms {

// A data file built into the program (see forms_embed_file in CMake).
struct EmbeddedFile {
  std::string_view name;
  std::string_view text;
};

}  // namespace forms
