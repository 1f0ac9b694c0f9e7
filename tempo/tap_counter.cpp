#include "tempo/tap_counter.h"

#include "tempo/tempo_text.h"

namespace tempo {

void TapCounter::Reset() {
  BeatCount = -1;
  display_text_ = "Push space key to Start!";
}

void TapCounter::Tap(std::uint32_t now) {
  if (BeatCount == -1) StartTime = now;
  // Two's complement in both: unsigned arithmetic wraps, and converting back
  // to a signed type is modular since C++20.
  BeatCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(BeatCount) + 1);
  if (BeatCount <= 0) {
    display_text_ = "Count Start!";
    return;
  }
  const auto elapsed_ms = static_cast<std::int32_t>(now - StartTime);
  display_text_ = FormatTempo(BeatTempo(elapsed_ms, BeatCount));
}

}  // namespace tempo
