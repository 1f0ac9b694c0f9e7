/*
 * Turns argv into Options in one pass: pairs of name and value up to "--", then the rest as the
 * command. Refusals throw through Fail, so an Options that is returned names one picture file and
 * has a non-empty command.
 */
#include "bench/startup_probe/options.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "bench/startup_probe/failure.h"

namespace bench {

Options ParseOptions(int argc, char* argv[]) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) Fail("option " + std::string(arg) + " needs a value");
    if (arg == "--reference") {
      options.reference = argv[++i];
    } else if (arg == "--expect") {
      options.expect = argv[++i];
    } else if (arg == "--idle" || arg == "--timeout") {
      const std::string_view value = argv[++i];
      int& seconds = arg == "--idle" ? options.idle_s : options.timeout_s;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // from_chars may stop early or overflow: "5s" leaves end at the s and an oversized number
      // sets error, so both are refused, as is 0.
      if (error != std::errc() || end != value.data() + value.size() || seconds < 1) {
        Fail(std::string(arg) + " wants a whole number of seconds, not '" + std::string(value) + "'");
      }
    } else {
      Fail("unknown option '" + std::string(arg) + "'");
    }
  }
  if (options.reference.empty() == options.expect.empty()) {
    Fail("give exactly one of --reference FILE and --expect FILE");
  }
  for (; i < argc; ++i) options.command.push_back(argv[i]);
  if (options.command.empty()) Fail("no program given after --");
  // Added after the emptiness check, which the terminator would otherwise defeat.
  options.command.push_back(nullptr);
  return options;
}

}  // namespace bench
