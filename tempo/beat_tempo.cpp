/*
 * Divides twice in Extended: a zero count throws at the first division, a zero time at the second.
 */
#include "tempo/beat_tempo.h"

namespace tempo {

Extended BeatTempo(std::int32_t elapsed_ms, std::int32_t beat_count) {
  const Extended mean_beat_ms = Extended::FromInt32(elapsed_ms) / Extended::FromInt32(beat_count);
  return Extended::FromInt32(60000) / mean_beat_ms;
}

}  // namespace tempo
