// The probe's command line, as main.cpp's usage gives it.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Options {
  std::string reference;  // record into this file
  std::string expect;     // compare against this file
  int idle_s = 0;
  int timeout_s = 15;  // for the complete picture
  std::vector<char*> command;  // ends with nullptr, for execvp
};

// Fails naming the option or value it refuses.
Options ParseOptions(int argc, char* argv[]);

}  // namespace bench
