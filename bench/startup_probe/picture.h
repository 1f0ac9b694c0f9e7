// A window's picture, 8-bit RGB, and the binary PPM (P6) file it is kept in
// between the reference run and the runs that compare against it.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Picture&) const = default;
};

// Both Fail with the file's name when it can't be written or read.
void WritePpm(const std::string& path, const Picture& picture);
Picture ReadPpm(const std::string& path);

}  // namespace bench
