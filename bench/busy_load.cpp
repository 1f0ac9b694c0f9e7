// Keeps every core busy for a bounded time: one spinning thread per core
// (or as many as asked), so timing can be measured on a loaded machine.
// Usage: busy_load SECONDS [THREADS]
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

namespace {

bool ParseCount(std::string_view text, unsigned& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  unsigned seconds = 0;
  unsigned threads = std::thread::hardware_concurrency();
  if (argc < 2 || argc > 3 || !ParseCount(argv[1], seconds) ||
      (argc == 3 && !ParseCount(argv[2], threads))) {
    std::fprintf(stderr, "usage: busy_load SECONDS [THREADS]\n");
    return 2;
  }
  if (threads == 0) threads = 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::atomic<unsigned long> sink{0};
  std::vector<std::jthread> spinners;
  for (unsigned i = 0; i < threads; ++i) {
    spinners.emplace_back([&sink, deadline] {
      unsigned long n = 0;
      // Reading the clock only every so often keeps the thread on the CPU.
      while (std::chrono::steady_clock::now() < deadline) {
        for (int j = 0; j < 100000; ++j) n = n * 6364136223846793005ul + 1;
      }
      sink += n;
    });
  }
  return 0;
}
