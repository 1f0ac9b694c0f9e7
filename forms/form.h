// A form: a top-level window created from its form description.
//
// A derived form publishes, in its constructor, the components and handlers
// that its description names; Load then builds the components, binds them by
// name, applies the start-up scaling and runs OnCreate:
//
//   TForm1::TForm1() : TForm("TForm1", Unit1_form) {
//     Publish("Panel1", Panel1);
//     Publish("FormCreate", &TForm1::FormCreate);
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "forms/control.h"
#include "forms/embedded_file.h"
#include "forms/form_description.h"

namespace forms {

class TPanel;

enum class TPosition { poDesigned, poScreenCenter };
enum class TFormBorderStyle { bsSizeable, bsSingle };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

class TForm : public TControl {
 public:
  TForm(std::string className, EmbeddedFile description);
  // Defined by each realisation.
  ~TForm() override;

  std::string Caption;
  int ClientWidth = 0, ClientHeight = 0;
  TPosition Position = TPosition::poDesigned;
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
  // Only a sizeable window has a maximise button: a fixed one has nothing to
  // grow to, whatever BorderIcons says.
  bool HasMaximizeButton() const {
    return (BorderIcons & biMaximize) && BorderStyle == TFormBorderStyle::bsSizeable;
  }
  // No control of a form takes the focus, so the form sees every key-down
  // first whatever KeyPreview says, and OnCreate always ends the load.
  bool KeyPreview = false;
  bool OldCreateOrder = false;
  // The desktop DPIs that the form scales to; others leave it unscaled.
  static constexpr int kMinPixelsPerInch = 48, kMaxPixelsPerInch = 480;
  int PixelsPerInch = 96;  // the metrics the description was designed at
  int TextHeight = 13;
  TNotifyEvent OnCreate;
  TKeyEvent OnKeyDown;

  const std::string& ClassName() const { return className_; }
  TRect ClientRect() const override { return {0, 0, ClientWidth, ClientHeight}; }

  // Reads the description and builds the form as described above. Throws
  // DescriptionErrorException naming the file, line and token of a fault.
  void Load();

  // The first showing places the window by Position; later ones keep it.
  // Defined by each realisation.
  void Show();
  // Defined by each realisation.
  void Close();

  // A key-down reaching the window, its key gone down at tick (the
  // realisation's input rules give it, see key_down_clock.h): runs OnKeyDown
  // under the error report. False when the message is to get no further
  // processing: an error escaped the handler, or the error box is open and
  // it ran none (TApplication::Guard).
  bool KeyDown(std::uint16_t key, TShiftState shift, std::uint32_t tick);

  // The client area that the window manager gave the window, where it is
  // not the one asked for (docs/quirks.md: kwin-client-floor): the controls
  // are aligned into it as at load, so that no bare band shows beside them.
  // False when the client area is the same already.
  bool ClientResized(int width, int height);

 protected:
  template <class F>
  void Publish(const std::string& name, void (F::*handler)(TObject*)) {
    notifyHandlers_[name] = [this, handler](TObject* sender) {
      (static_cast<F*>(this)->*handler)(sender);
    };
  }
  template <class F>
  void Publish(const std::string& name,
               void (F::*handler)(TObject*, std::uint16_t&, TShiftState, std::uint32_t)) {
    keyHandlers_[name] = [this, handler](TObject* sender, std::uint16_t& key, TShiftState shift,
                                         std::uint32_t tick) {
      (static_cast<F*>(this)->*handler)(sender, key, shift, tick);
    };
  }
  template <class C>
  void Publish(const std::string& name, C*& field) {
    fields_[name] = [&field](TControl* control) {
      field = dynamic_cast<C*>(control);
      return field != nullptr;
    };
  }

 private:
  friend class FormLoader;

  // Defined by each realisation.
  void CreateWindowHandle();
  // Defined by each realisation.
  int ScreenPixelsPerInch() const;
  // Defined by each realisation.
  int MeasureTextHeight(const TFont& font) const;

  std::string className_;
  EmbeddedFile description_;
  std::map<std::string, TNotifyEvent> notifyHandlers_;
  std::map<std::string, TKeyEvent> keyHandlers_;
  std::map<std::string, std::function<bool(TControl*)>> fields_;
  bool shown_ = false;
};

}  // namespace forms
