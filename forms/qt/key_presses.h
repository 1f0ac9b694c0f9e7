// Key presses as Qt brings them, with the tick at which each key went down:
// every rule of this toolkit's for a key's time is here, and the shared rule
// that they feed is KeyDownClock's.
#pragma once

#include <cstdint>
#include <memory>

class QApplication;
class QKeyEvent;
class QWindow;

namespace forms {

class KeyDownClock;

// The application object, made to note each key press in clock as it
// reaches a window, before any event filter sees it: the accessibility
// bridge's filter may hold it and let only a copy without its stamp go on.
std::unique_ptr<QApplication> MakeKeyNotingApplication(int& argc, char** argv,
                                                        KeyDownClock& clock);

// Once Qt has connected to an X server: from now on a key press that another
// client sent (XSendEvent) reaches Qt without a stamp. Its time is whatever
// that client wrote, on no known clock, so it is timed when it is handled.
void UnstampSentKeys();

// The tick at which the key of a press delivered to a widget of window went
// down, by clock.
std::uint32_t KeyDownTick(const QKeyEvent& key, const QWindow* window, KeyDownClock& clock);

}  // namespace forms
