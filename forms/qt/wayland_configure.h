#pragma once

class QWidget;

namespace forms {

// On Wayland, answers every configure of the compositor with a frame.
//
// The compositor may propose a size that a fixed-size window does not take
// (sway floats it at 50 pixels high at least). Qt then acknowledges the
// proposal but draws nothing: its next frame waits for the compositor's
// frame callback, and the compositor waits for a frame before it shows the
// window at all, until its own timeout (about 200 ms for sway). Drawing a
// child of the window at once, outside that wait, sends the acknowledgement
// with a frame and the window appears with its first configure
// (docs/quirks.md: sway-configure-needs-a-frame).
void AnswerConfiguresWithAFrame(QWidget& window);

}  // namespace forms
