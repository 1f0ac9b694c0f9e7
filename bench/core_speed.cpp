// Times the tempo core: FormatTempo of an ordinary tempo with the software
// extended type beside the same text computed in the x87's long double (the
// way it was done before the software type, x87 builds only), and one Tap.
// Batches of the two alternate and the median batch counts, so a busy
// machine slows both alike. Figures only; nothing fails on them.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tempo/beat_tempo.h"
#include "tempo/extended.h"
#include "tempo/tap_counter.h"
#include "tempo/decimal_separator.h"
#include "tempo/tempo_text.h"
#include "bench/x87_tempo_text.h"

namespace {

constexpr int kBatches = 21;
constexpr int kCallsPerBatch = 20'000;

using Clock = std::chrono::steady_clock;

// Nanoseconds per call of `work`, for one batch.
template <class Work>
double Batch(Work&& work) {
  const auto start = Clock::now();
  for (int i = 0; i < kCallsPerBatch; ++i) work(i);
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCallsPerBatch;
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  tempo::SetDecimalSeparator(".");
  // 60000 / (1100 / 2): 109.0909..., an inexact quotient as most tempos are.
  const tempo::Extended tempo = tempo::BeatTempo(1100, 2);
  std::size_t sink = 0;
  std::vector<double> software, x87, tap;
  tempo::TapCounter counter;
  counter.Reset();
  std::uint32_t now = 0;
  for (int b = 0; b < kBatches; ++b) {
    software.push_back(Batch([&](int) { sink += tempo::FormatTempo(tempo).size(); }));
    if constexpr (tempo::kLongDoubleIsX87) {
      const long double hardware = tempo.ToLongDouble();
      x87.push_back(Batch([&](int) { sink += X87FormatTempo(hardware).size(); }));
    }
    tap.push_back(Batch([&](int i) {
      now += 480 + static_cast<std::uint32_t>(i % 41);  // steady taps near 120 bpm, a little uneven
      counter.Tap(now);
      sink += counter.DisplayText().size();
    }));
  }
  const std::string text = tempo::FormatTempo(tempo);
  std::printf("Tempo core (median of %d batches of %d calls)\n", kBatches, kCallsPerBatch);
  std::printf("  %-50s %8.1f ns\n", ("FormatTempo -> \"" + text + "\", software type").c_str(),
              Median(software));
  if constexpr (tempo::kLongDoubleIsX87) {
    std::printf("  %-50s %8.1f ns\n", "the same text in the x87's long double", Median(x87));
    std::printf("  %-50s %8.2f (target <= 1.5)\n", "ratio software / x87", Median(software) / Median(x87));
  } else {
    std::printf("  (no x87 long double here to compare with)\n");
  }
  std::printf("  %-50s %8.1f ns (target far below 1 ms)\n", "Tap, steady taps near 120 bpm", Median(tap));
  return sink == 0 ? 1 : 0;
}
