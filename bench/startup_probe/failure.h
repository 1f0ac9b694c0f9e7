// How the probe gives up: every part throws Failure through Fail, which
// unwinds to main, so that the program under test is stopped on the way.
#pragma once

#include <stdexcept>
#include <string>

namespace bench {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Fail(const std::string& message) { throw Failure(message); }

}  // namespace bench
