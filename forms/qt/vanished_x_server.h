#pragma once

#include <string>

namespace forms {

// Once the X server is gone, Qt says so in a line of its own and whatever it
// was drawing adds more; the user gets one line of ours,
//   NAME: the X server of display ":1" went away
// status 1, and nothing is left to clean up on a display that no longer
// exists. Qt's message handler for the object's life; the handler it replaces
// gets every other message, and is Qt's again after it.
class VanishedXServerReport {
 public:
  explicit VanishedXServerReport(std::string name);  // the line's first word
  ~VanishedXServerReport();
  VanishedXServerReport(const VanishedXServerReport&) = delete;
  VanishedXServerReport& operator=(const VanishedXServerReport&) = delete;

 private:
  std::string name_;
};

}  // namespace forms
