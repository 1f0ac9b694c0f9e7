// A panel: a bevelled rectangle with a centred one-line caption, which may
// hold other panels and answers a left click.
#pragma once

#include <string>

#include "forms/control.h"

namespace forms {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TControl {
 public:
  TPanel();
  // Defined by each realisation.
  ~TPanel() override;

  TBevelCut BevelOuter = TBevelCut::bvRaised;
  int BorderWidth = 0;
  TNotifyEvent OnClick;

  const std::string& Caption() const { return caption_; }
  // A different text repaints the whole panel and tells screen readers; the
  // same text again changes nothing.
  void SetCaption(const std::string& caption);

  // Inside the bevel and the border ring.
  TRect ClientRect() const override;

  // Runs OnClick, if bound, under the application's error report.
  void Click();

  // Makes the toolkit's widget, inside the parent's, at the panel's bounds,
  // then its child panels' (CreateChildWindows).
  // Defined by each realisation.
  void CreateWindowHandle();

 private:
  // Defined by each realisation.
  void Invalidate();

  std::string caption_;
};

// Makes the widgets of the control's child panels, in creation order, each
// with its own children: what a form or a panel does after making its own.
void CreateChildWindows(const TControl& parent);

}  // namespace forms
