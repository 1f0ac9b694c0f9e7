#include "forms/application.h"

#include "forms/error_text.h"

namespace forms {

void TApplication::HandleException(const std::exception& error) {
  if (reporting_) return;
  reporting_ = true;
  // Cleared however the box ends, so that the windows take input again.
  struct Reported {
    bool& reporting;
    ~Reported() { reporting = false; }
  } reported{reporting_};
  ShowErrorBox(ErrorBoxText(error.what()));
}

}  // namespace forms
