#pragma once

#include <thread>

namespace forms {

// Reads the desktop's font configuration on a thread of its own while Qt
// starts up. Parsing it is the longest single step before the first paint
// and needs nothing from Qt, which finds it done when it first looks up a
// font. Wait() before the first font is used; the destructor waits too.
class FontConfigurationLoader {
 public:
  FontConfigurationLoader();
  ~FontConfigurationLoader();
  FontConfigurationLoader(const FontConfigurationLoader&) = delete;
  FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;

  void Wait();

 private:
  std::thread thread_;
};

}  // namespace forms
