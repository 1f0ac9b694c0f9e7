// Any bytes as a form description: the load ends in a loaded form or in one
// "<file>:<line>: <message> near '<token>'" error, never anything else.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/panel.h"
#include "tempo/utf8.h"

namespace {

constexpr std::string_view kFile = "fuzz.form";

// Publishes what the program's main form publishes, so that mutations of
// its description reach every binding.
class FuzzForm : public forms::TForm {
 public:
  explicit FuzzForm(std::string_view text) : TForm("TForm1", {kFile, text}) {
    Publish("Panel1", Panel1);
    Publish("Panel2", Panel2);
    Publish("Panel3", Panel3);
    Publish("FormCreate", &FuzzForm::FormCreate);
    Publish("FormKeyDown", &FuzzForm::FormKeyDown);
  }
  forms::TPanel* Panel1 = nullptr;
  forms::TPanel* Panel2 = nullptr;
  forms::TPanel* Panel3 = nullptr;
  void FormCreate(forms::TObject*) {}
  void FormKeyDown(forms::TObject*, std::uint16_t&, forms::TShiftState, std::uint32_t) {}
};

bool IsDescriptionError(std::string_view message, std::string_view text) {
  const std::string prefix = std::string(kFile) + ":";
  if (message.substr(0, prefix.size()) != prefix) return false;
  message.remove_prefix(prefix.size());
  std::size_t digits = 0;
  long line = 0;
  while (digits < message.size() && message[digits] >= '0' && message[digits] <= '9' &&
         digits < 10)
    line = line * 10 + (message[digits++] - '0');
  long lines = 1;
  for (char c : text) lines += c == '\n';
  if (digits == 0 || line < 1 || line > lines) return false;
  message.remove_prefix(digits);
  // One line of text a terminal shows as it is.
  for (std::size_t pos = 0; pos < message.size();) {
    const auto code = tempo::DecodeUtf8(message, pos);
    if (!code || *code < 0x20 || *code == 0x7F) return false;
  }
  return message.substr(0, 2) == ": " && message.find(" near '") != std::string_view::npos &&
         !message.empty() && message.back() == '\'';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Reachable through forms::Application for the whole run.
  auto* application = new forms::TApplication(*argc, *argv);
  application->Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FuzzForm form(text);
  try {
    form.Load();
  } catch (const forms::DescriptionErrorException& error) {
    if (!IsDescriptionError(error.what(), text)) {
      std::fprintf(stderr, "not in the form of a description error: %s\n", error.what());
      __builtin_trap();
    }
  }
  return 0;
}
