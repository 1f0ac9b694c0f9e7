// Test set-up tool: gives a compiled glibc locale a decimal separator that
// localedef refuses to write (more than one character).
// Usage: set_decimal_point LC_NUMERIC-FILE TEXT
//
// The file starts with a magic number, the count of its values and their
// offsets; the decimal point is the first value. The new text is appended
// and the first offset pointed at it, so nothing else moves.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: set_decimal_point LC_NUMERIC-FILE TEXT\n";
    return 2;
  }
  const char* path = argv[1];
  std::ifstream in(path, std::ios::binary);
  std::vector<char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.eof() && !in) {
    std::cerr << "set_decimal_point: cannot read " << path << "\n";
    return 1;
  }
  constexpr std::uint32_t kNumericMagic = 0x20031115 ^ 1;  // glibc: LIMAGIC(LC_NUMERIC)
  std::uint32_t header[3] = {};
  if (data.size() < sizeof header) {
    std::cerr << "set_decimal_point: " << path << " is too short for a locale file\n";
    return 1;
  }
  std::memcpy(header, data.data(), sizeof header);
  if (header[0] != kNumericMagic || header[1] == 0) {
    std::cerr << "set_decimal_point: " << path << " is not a glibc LC_NUMERIC file\n";
    return 1;
  }
  const auto offset = static_cast<std::uint32_t>(data.size());
  std::memcpy(data.data() + 2 * sizeof(std::uint32_t), &offset, sizeof offset);
  data.insert(data.end(), argv[2], argv[2] + std::strlen(argv[2]) + 1);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) {
    std::cerr << "set_decimal_point: cannot write " << path << "\n";
    return 1;
  }
  return 0;
}
