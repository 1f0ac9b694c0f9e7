#pragma once

#include <cstdint>
#include <string>

#include "tempo/beat_tempo.h"

namespace tempo {

// One tempo measurement: the average tempo since the first tap.
//
//   Reset();                        DisplayText() == "Push space key to Start!"
//   Tap(1000);                      DisplayText() == "Count Start!"
//   Tap(1500);                      DisplayText() == "120.000 bpm"
//
// BeatCount is -1 while waiting for the first tap, 0 after it, and n >= 1
// after n beat intervals. StartTime is the tick of the first tap; a reset
// leaves it alone because nothing reads it while BeatCount is -1.
// Both wrap as two's complement: a measurement longer than 2^31 - 1 ms shows a
// negative tempo, and the 2^31-th interval brings BeatCount to INT32_MIN, which
// shows "Count Start!" like any BeatCount <= 0.
class TapCounter {
 public:
  std::uint32_t StartTime = 0;
  std::int32_t BeatCount = -1;

  // Starts a new measurement.
  void Reset();

  // Counts a tap at tick `now` (milliseconds, an unsigned 32-bit counter that
  // may wrap). Throws EZeroDivide when no tick has passed since the first tap;
  // BeatCount then stays advanced and the display text keeps its old value.
  void Tap(std::uint32_t now);

  // UTF-8; the text of a reset state until the first Tap.
  const std::string& DisplayText() const { return display_text_; }

 private:
  std::string display_text_ = "Push space key to Start!";
};

}  // namespace tempo
