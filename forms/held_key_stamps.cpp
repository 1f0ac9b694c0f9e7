#include "forms/held_key_stamps.h"

#include <algorithm>

namespace forms {

void HeldKeyStamps::Arrived(const void* window, Key key, std::uint32_t stamp, std::uint32_t now) {
  if (notes_.size() == kMostNotes) notes_.pop_front();
  notes_.push_back({window, key, stamp, now});
}

std::optional<std::uint32_t> HeldKeyStamps::Take(const void* window, Key key, std::uint32_t now) {
  while (!notes_.empty() && static_cast<std::uint32_t>(now - notes_.front().arrived) > kHeldBound)
    notes_.pop_front();
  const auto own = std::find_if(notes_.begin(), notes_.end(), [&](const Note& note) {
    return note.window == window && note.key == key;
  });
  if (own == notes_.end()) return std::nullopt;
  const std::uint32_t stamp = own->stamp;
  notes_.erase(notes_.begin(), own + 1);
  return stamp;
}

}  // namespace forms
