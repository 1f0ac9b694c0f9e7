#include "forms/application.h"

#include <cstdlib>

#include "forms/error_text.h"
#include "forms/form_description.h"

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

void TApplication::LoadForm(TForm& form) {
  try {
    form.Load();
  } catch (const DescriptionErrorException& error) {
    ReportDescriptionError(error.what());
    std::exit(1);
  }
}

}  // namespace forms
