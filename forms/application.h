// The application object: start-up, title, icon, message loop and the general
// error report. One per program, reachable through the global Application.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/form.h"
#include "forms/key_down_clock.h"

namespace forms {

// The program's icon as XPM rows; the program defines it (nullptr: none).
extern const char* const* const MainIcon;
// The program's name in the mark that a copy of it runs, ASCII (on Windows
// the mutex "Local\<name>:<folder>", forms/win32/running_marker.h); the
// program defines it.
extern const char* const RunningMarkerPrefix;
// The name of the program's desktop entry, its file name less ".desktop"
// (Linux: on Wayland the windows' app id); the program defines it.
extern const char* const DesktopEntry;

class TApplication {
 public:
  // The start-up before the program's own steps: connects to the display
  // (with none, says so on stderr and exits with status 1), reads the decimal
  // separator, and takes the title from the executable's name.
  // Defined by each realisation.
  TApplication(int& argc, char** argv);
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  // Defined by each realisation.
  ~TApplication();

  // Defined by each realisation.
  void Initialize();

  // Creates a form, stores it in `reference` before it loads (its handlers may
  // use it), and loads it; the first form created is the main form. A fault
  // in the description is reported (on Linux on stderr, on Windows in a box)
  // and ends the program, status 1.
  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>();
    reference = form.get();
    TForm& loaded = *form;
    forms_.push_back(std::move(form));
    LoadForm(loaded);
  }

  // Shows the main form and dispatches events until it is closed.
  // Defined by each realisation.
  void Run();

  const std::string& Title() const { return title_; }
  // When the keys of the application's windows went down. A test may put a
  // fresh one in its place, so that no earlier test's keys decide for it.
  KeyDownClock& KeyDownTimes() { return keyDownTimes_; }
  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // The general error report: cancels any pressed mouse button, then shows
  // the message in a modal box captioned with the title, and returns once it
  // is answered. One box at a time: while it is open the program's windows
  // take no input (Guard runs no handler), so no second error can arise, and
  // a call meanwhile returns at once.
  void HandleException(const std::exception& error);

  // Runs one handler; an error that escapes it goes to HandleException.
  // While the error box is open it runs none: the input came to a window
  // that the box disables, whichever way it arrived. False when it ran none
  // or one failed: the message then gets no further processing.
  template <class F>
  bool Guard(F&& handler) {
    if (reporting_) return false;
    try {
      std::forward<F>(handler)();
      return true;
    } catch (const std::exception& error) {
      HandleException(error);
      return false;
    }
  }

 private:
  void LoadForm(TForm& form);
  // Says what is wrong with a form description, where this system's user
  // sees it.
  // Defined by each realisation.
  void ReportDescriptionError(const std::string& text);
  // The box itself; returns when it is answered.
  // Defined by each realisation.
  void ShowErrorBox(const std::string& text);

  // Defined by each realisation.
  struct Native;
  std::unique_ptr<Native> native_;
  std::string title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  bool reporting_ = false;
  KeyDownClock keyDownTimes_;
};

// Defined by each realisation.
extern TApplication* Application;

}  // namespace forms
