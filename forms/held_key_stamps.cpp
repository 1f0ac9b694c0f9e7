/*
 * Queues the stamps of key presses in order of arrival, bounded by count and age, and matches each
 * handled press to its note.
 */
#include "forms/held_key_stamps.h"

#include <algorithm>

namespace forms {

void HeldKeyStamps::Arrived(const void* window, Key key, std::uint32_t stamp, std::uint32_t now) {
  if (notes_.size() == kMostNotes) notes_.pop_front();
  notes_.push_back({window, key, stamp, now});
}

std::optional<std::uint32_t> HeldKeyStamps::Take(const void* window, Key key, std::uint32_t now,
                                                  std::uint32_t own) {
  // The unsigned difference survives the tick's wrap: arrived 0xFFFFFFF0, now 0x10 gives 32 ms.
  while (!notes_.empty() && static_cast<std::uint32_t>(now - notes_.front().arrived) > kHeldBound)
    notes_.pop_front();
  const auto note = std::find_if(notes_.begin(), notes_.end(), [&](const Note& n) {
    return n.window == window && n.key == key && (own == 0 || n.stamp == own);
  });
  if (note == notes_.end()) return std::nullopt;
  // Copied out first, since the erase destroys the note.
  const std::uint32_t stamp = note->stamp;
  notes_.erase(notes_.begin(), note + 1);
  return stamp;
}

}  // namespace forms
