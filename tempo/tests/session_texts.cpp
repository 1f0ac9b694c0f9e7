// Prints the display text after every tap of the seeded tap sessions, with
// the tempo's bits, one line per tap; with a file of such lines (another
// build's) compares them line by line instead and says where they differ.
//   tempo_session_texts > texts.txt
//   tempo_session_texts texts.txt      (exit status 1 on any difference)

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tap_sessions.h"
#include "tempo/beat_tempo.h"
#include "tempo/decimal_separator.h"

namespace {

std::string Line(int session, const tempo::TapCounter& counter, std::uint32_t now, const char* error) {
  std::ostringstream line;
  line << session << ' ' << now << ' ' << counter.BeatCount << ' ';
  if (error != nullptr) {
    line << "error " << error;
  } else if (counter.BeatCount > 0) {
    const tempo::Extended tempo =
        tempo::BeatTempo(static_cast<std::int32_t>(now - counter.StartTime), counter.BeatCount);
    line << (tempo.negative() ? '-' : '+') << std::hex << tempo.significand() << 'p' << std::dec
         << tempo.exponent() << ' ' << counter.DisplayText();
  } else {
    line << counter.DisplayText();
  }
  return line.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: tempo_session_texts [REFERENCE_FILE]\n";
    return 2;
  }
  tempo::SetDecimalSeparator(".");
  std::ifstream reference;
  if (argc == 2) {
    reference.open(argv[1]);
    if (!reference) {
      std::cerr << "tempo_session_texts: cannot read " << argv[1] << '\n';
      return 2;
    }
  }
  long lines = 0, differences = 0;
  sessions::RunSessions(sessions::kComparedSessions, [&](int session, tempo::TapCounter& counter, std::uint32_t now) {
    std::string line;
    try {
      counter.Tap(now);
      line = Line(session, counter, now, nullptr);
    } catch (const tempo::EZeroDivide& error) {
      line = Line(session, counter, now, error.what());
    }
    ++lines;
    if (argc == 1) {
      std::cout << line << '\n';
      return;
    }
    std::string expected;
    if (!std::getline(reference, expected)) expected = "(end of file)";
    if (line != expected && ++differences <= 5) {
      std::cerr << "line " << lines << ":\n  here:      " << line << "\n  reference: " << expected << '\n';
    }
  });
  if (argc == 1) return std::cout.good() ? 0 : 1;
  std::string extra;
  if (std::getline(reference, extra)) {
    std::cerr << "the reference has more lines than the " << lines << " here\n";
    return 1;
  }
  std::cout << lines << " lines compared, " << differences << " differ\n";
  return differences == 0 ? 0 : 1;
}
