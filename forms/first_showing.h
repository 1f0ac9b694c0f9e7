// Where a form's window first shows on X11, from what the window manager says.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "forms/control.h"
#include "forms/point.h"

namespace forms {

// A frame's borders round the client, in pixels, in _NET_FRAME_EXTENTS'
// order. All zero: no frame.
struct FrameMargins {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool None() const { return Left == 0 && Right == 0 && Top == 0 && Bottom == 0; }
  friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

// What the display said to the request for the frame
// (_NET_REQUEST_FRAME_EXTENTS), asked of the created, unmapped window.
struct FrameAnswer {
  enum class Kind {
    kNoWindowManager,  // nothing will frame the window
    kNoAnswer,         // the request isn't supported, or no word within kAnswerWait
    kFrame,            // the extents set in answer; all zero is "no frame"
  };
  Kind kind = Kind::kNoAnswer;
  FrameMargins frame;  // kFrame only

  static FrameAnswer NoWindowManager() { return {Kind::kNoWindowManager, {}}; }
  static FrameAnswer NoAnswer() { return {Kind::kNoAnswer, {}}; }
  static FrameAnswer Of(FrameMargins frame) { return {Kind::kFrame, frame}; }
};

// Reads the client's rectangle on the screen as it is now; nothing where it
// can't be read (the window is gone).
using ClientReader = std::function<std::optional<TRect>()>;

// The plan of a window's first showing on X11: fed what the display reports,
// it answers what to do. It reads nothing itself, so a test can feed it the
// sequence a window manager was seen to send. The client's rectangle is a
// round trip to the display for each reading, so it is handed over as a
// reader, read only by the event that decides the place.
//
// Where the window manager tells the frame before the map (openbox, xfwm4,
// mutter 43), the client is shown where the frame comes out centred on the
// screen; only if the frame it then sets differs from the one it told (mutter
// 43 at scale 2 tells a title bar 14 px taller than it draws: docs/quirks.md:
// mutter-43-frame-answer-scaled) is the window moved once, to where that
// frame is centred. Without a window manager there is no frame.
// Where it tells the frame only as it frames the mapped window, the client
// is shown with its centre at the screen's, with centre gravity, so that a
// window manager that keeps that centre centres a frame of any size
// (docs/quirks.md: mutter-answers-no-frame); once the frame and the
// client's final place are known, a window more than kStillCentred off is
// moved once to where its frame is centred, and never again
// (docs/quirks.md: frame-extents-after-map). When they are known depends
// on what the window manager answered:
//  - no answer (kwin): it sets _NET_FRAME_EXTENTS and then sizes the client
//    (docs/quirks.md: kwin-client-floor), so the place is known at the first
//    ConfigureNotify after the extents, real or synthetic (a synthetic one
//    before them counts too: it tells the client's place);
//  - an answer of no frame (mutter 48): the extents it sets after the map
//    are the last word; it has put the client in its frame by then, keeps
//    its size and sends no ConfigureNotify that says more, so the place is
//    read as the extents come.
// Extents of nothing are no word yet. A window not centred (placed by its
// designer) shows at its outer place, the frame's border added where known.
//
// On a 1024 x 768 screen, for a 187 x 19 client:
//   auto s = FirstShowing::Centred({0, 0, 1024, 768}, 187, 19);
//   s.Answered(FrameAnswer::Of({1, 1, 20, 1}))  // openbox
//       -> Show((418, 384), static)             // frame 189 x 40 at (417, 364)
//   s.ExtentsSet({1, 1, 20, 1}, client)         -> nothing: the frame told
//
//   auto g = FirstShowing::Centred({0, 0, 1024, 768}, 187, 19);
//   g.Answered(FrameAnswer::Of({0, 0, 88, 0}))  // mutter 43 at scale 2
//       -> Show((418, 418), static)
//   g.ExtentsSet({0, 0, 74, 0}, client)         // reads (418, 418, 605, 437):
//       -> Move((418, 411)), Done               // frame 187 x 93 at (418, 337)
//
//   auto k = FirstShowing::Centred({0, 0, 1024, 768}, 187, 19);
//   k.Answered(FrameAnswer::NoAnswer())         // kwin 6.3
//       -> Show((419, 375), centre)
//   k.ExtentsSet({1, 1, 36, 1}, client)         -> nothing: the size comes next,
//                                               //    and `client` isn't read
//   k.Configured(false, client)                 // reads (419, 392, 606, 429):
//       -> Move((418, 383)), Done               // frame 189 x 74 at (417, 347)
//
//   auto m = FirstShowing::Centred({0, 0, 1024, 768}, 187, 19);
//   m.Answered(FrameAnswer::Of({0, 0, 0, 0}))   // mutter 48: "no frame"
//       -> Show((419, 375), centre)
//   m.ExtentsSet({0, 0, 37, 0}, client)         // reads (419, 393, 606, 412):
//       -> Done                                 // frame at (419, 356): a pixel off
class FirstShowing {
 public:
  // How long the first showing waits for the answer to the frame request:
  // the window managers that answer do so within a few milliseconds, and a
  // window that shows this much later still seems to show at once.
  static constexpr std::chrono::milliseconds kAnswerWait{200};
  // How long after the showing a frame told is still the first showing's: a
  // frame told later (a window manager started after the program) moves
  // nothing.
  static constexpr std::chrono::seconds kWatch{10};
  // How far off the centred place a window may be and stay: a move of one
  // pixel would only show.
  static constexpr int kStillCentred = 1;

  // Which gravity the window is shown with (ICCCM 4.1.2.3).
  enum class Gravity {
    kStatic,  // the client where it is asked: its frame is known, or there is none
    kCentre,  // the client's centre kept, whatever frame it gets
  };

  struct Action {
    enum class Kind {
      kShow,  // map the window, its client's top-left at `client`, with `gravity`
      kMove,  // move the mapped window's client to `client`
      kDone,  // the first showing is over: watch no more
    };
    Kind kind = Kind::kDone;
    TPoint client;
    Gravity gravity = Gravity::kStatic;

    static Action Show(TPoint client, Gravity gravity) { return {Kind::kShow, client, gravity}; }
    static Action Move(TPoint client) { return {Kind::kMove, client, Gravity::kStatic}; }
    static Action Done() { return {}; }
    friend bool operator==(const Action&, const Action&) = default;
  };
  using Actions = std::vector<Action>;

  // A window to be centred on `screen` (the whole primary screen) by its
  // outer size; its client is clientWidth x clientHeight.
  static FirstShowing Centred(const TRect& screen, int clientWidth, int clientHeight);
  // A window whose outer top-left is `outer`, as its designer placed it.
  static FirstShowing At(TPoint outer);

  // The answer to the frame request: the showing, and Done unless the frame
  // is still to come.
  Actions Answered(const FrameAnswer& answer);
  // The window's _NET_FRAME_EXTENTS were set to `frame` (none where they
  // were deleted); `client` reads the client's rectangle on the screen, once
  // and only where this decides the place. A client that can't be read
  // decides nothing.
  Actions ExtentsSet(const FrameMargins& frame, const ClientReader& client);
  // The window got a ConfigureNotify, sent by the window manager (synthetic)
  // or by the server; `client` as for ExtentsSet.
  Actions Configured(bool synthetic, const ClientReader& client);

  // Whether nothing more is to be done.
  bool Done() const { return awaiting_ == Awaiting::kNothing; }

 private:
  enum class Awaiting {
    kAnswer,               // not yet answered
    kExtentsAndPlace,      // no answer: the extents, and a ConfigureNotify to place
    kExtents,              // "no frame" answered: the extents alone
    kOtherExtents,         // a frame answered: extents other than those told
    kNothing,              // done
  };

  FirstShowing(bool centred, const TRect& screen, int clientWidth, int clientHeight,
               TPoint outer);
  Actions PlaceBy(const FrameMargins& frame, const ClientReader& client);

  bool centred_;
  TRect screen_;
  int clientWidth_, clientHeight_;
  TPoint outer_;
  Awaiting awaiting_ = Awaiting::kAnswer;
  FrameMargins frame_;    // the extents as last set since the showing
  bool placed_ = false;   // a synthetic ConfigureNotify told the client's place
};

}  // namespace forms
