// The time stamps of key presses, kept for them while a screen reader holds
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace forms {

// While a screen reader listens for keys, Qt's accessibility bridge holds
// each key press until the reader has answered for it, and then posts a copy
// of the press without its time stamp (docs/quirks.md: qt-bridge-held-keys).
// So every press is noted as it reaches a window, before the bridge sees it,
// and takes its note back when the press (or the copy) is handled.
// The bridge answers in the order the presses came, so the oldest note for
// that window and key is the press's own, and every note before it was for a
// press already delivered elsewhere or consumed by the reader. A note older
// than kHeldBound is dropped unused: no reader holds a key that long (the
// bridge waits 100 ms for an answer), so it was a consumed press's. A press
// of the same key consumed less than that ago lends its stamp to the next
// copy, unless a press that kept its own stamp has come in between.
//
//   Arrived(w, space, 1000, 1000); Arrived(w, space, 1003, 1003);
//   Take(w, space, 1030) -> 1000;  Take(w, space, 1060) -> 1003
//   Take(w, space, 1090) -> nothing
class HeldKeyStamps {
 public:
  static constexpr std::uint32_t kHeldBound = 1000;  // ms
  static constexpr std::size_t kMostNotes = 64;      // the oldest go first

  struct Key {
    int code;              // the toolkit's key code
    std::uint32_t native;  // the platform's scan code
    bool operator==(const Key&) const = default;
  };

  // A press of key for window, stamped stamp (0: none), arrived at tick now.
  void Arrived(const void* window, Key key, std::uint32_t stamp, std::uint32_t now);
  // The stamp of the oldest press of key for window not yet taken, which
  // then goes with every note before it; nothing when there is none. own:
  // the stamp that the press being handled kept, if it kept one (0: none);
  // its note is then the one with that stamp, so that a consumed press's
  // note before it goes too and is taken by no later copy.
  std::optional<std::uint32_t> Take(const void* window, Key key, std::uint32_t now,
                                    std::uint32_t own = 0);

 private:
  struct Note {
    const void* window;
    Key key;
    std::uint32_t stamp, arrived;
  };
  std::deque<Note> notes_;
};

}  // namespace forms
