#include "tempo/beat_tempo.h"

namespace tempo {

const char* EZeroDivide::what() const noexcept { return "0 による浮動小数点数除算"; }

long double BeatTempo(std::int32_t elapsed_ms, std::int32_t beat_count) {
  // Checked rather than trapped: the divisions below would give infinity or
  // NaN silently, and the program shows this error instead.
  if (beat_count == 0) throw EZeroDivide();
  const long double mean_beat_ms =
      static_cast<long double>(elapsed_ms) / static_cast<long double>(beat_count);
  if (mean_beat_ms == 0) throw EZeroDivide();
  return 60000.0L / mean_beat_ms;
}

}  // namespace tempo
