/*
 * Stores a Picture as a short text header followed by its raw RGB bytes, and loads it back with
 * header and length checked, so that a picture from one run can be compared byte for byte in a
 * later one.
 */
#include "bench/startup_probe/picture.h"

#include <fstream>

#include "bench/startup_probe/failure.h"

namespace bench {

void WritePpm(const std::string& path, const Picture& picture) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
  if (!out) Fail("cannot write the reference picture " + path);
}

Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  Picture picture;
  in >> magic >> picture.width >> picture.height >> max;
  // Takes just the one whitespace byte after 255; skipping whitespace here would also swallow
  // leading pixel bytes such as 10 or 32.
  in.get();
  if (!in || magic != "P6" || max != 255 || picture.width <= 0 || picture.height <= 0) {
    Fail("cannot read the reference picture " + path + " (a binary PPM, as --reference writes)");
  }
  picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  if (!in) Fail("the reference picture " + path + " is cut short");
  return picture;
}

}  // namespace bench
