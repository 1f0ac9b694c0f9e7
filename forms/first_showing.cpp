/*
 * Works out where a window first appears and corrects the place once its frame is known, returning
 * actions for the caller to carry out. Answered gives the Show action; a window with a given place
 * is finished there, while a centred one may stay pending until ExtentsSet or Configured reaches
 * PlaceBy. The shared awaiting_ state decides which call counts, and one that comes out of turn
 * returns no actions.
 */
#include "forms/first_showing.h"

#include <cstdlib>

#include "forms/placement.h"

namespace forms {

FirstShowing::FirstShowing(bool centred, const TRect& screen, int clientWidth, int clientHeight,
                           TPoint outer)
    : centred_(centred),
      screen_(screen),
      clientWidth_(clientWidth),
      clientHeight_(clientHeight),
      outer_(outer) {}

FirstShowing FirstShowing::Centred(const TRect& screen, int clientWidth, int clientHeight) {
  return FirstShowing(true, screen, clientWidth, clientHeight, {});
}

FirstShowing FirstShowing::At(TPoint outer) { return FirstShowing(false, {}, 0, 0, outer); }

FirstShowing::Actions FirstShowing::Answered(const FrameAnswer& answer) {
  if (awaiting_ != Awaiting::kAnswer) return {};
  const bool frameKnown = answer.kind == FrameAnswer::Kind::kNoWindowManager ||
                          (answer.kind == FrameAnswer::Kind::kFrame && !answer.frame.None());
  if (!centred_ || frameKnown) {
    // Without a window manager there is no frame; the answer "no frame"
    // (mutter 48) adds none to the place, as the frame it will add is not known.
    const FrameMargins frame = frameKnown ? answer.frame : FrameMargins{};
    TPoint outer = outer_;
    if (centred_)
      outer = CentredPlace(screen_, clientWidth_ + frame.Left + frame.Right,
                           clientHeight_ + frame.Top + frame.Bottom);
    // The place is the client area's, so the margins are added to the outer corner: outer (100,
    // 50) with Left 4 and Top 24 shows the client at (104, 74).
    const Action show = Action::Show({outer.X + frame.Left, outer.Y + frame.Top},
                                     Gravity::kStatic);
    if (centred_ && answer.kind == FrameAnswer::Kind::kFrame) {
      // The frame told may not be the frame drawn.
      awaiting_ = Awaiting::kOtherExtents;
      frame_ = frame;
      return {show};
    }
    awaiting_ = Awaiting::kNothing;
    return {show, Action::Done()};
  }
  // An empty frame answer leaves only the extents to wait for; the remaining case also needs a
  // sign that the window was placed.
  awaiting_ =
      answer.kind == FrameAnswer::Kind::kFrame ? Awaiting::kExtents : Awaiting::kExtentsAndPlace;
  return {Action::Show(CentreGravityPlace(screen_, clientWidth_, clientHeight_), Gravity::kCentre)};
}

FirstShowing::Actions FirstShowing::ExtentsSet(const FrameMargins& frame,
                                               const ClientReader& client) {
  if (awaiting_ == Awaiting::kOtherExtents) {
    // The answer again, or no word, changes nothing.
    if (frame.None() || frame == frame_) return {};
    return PlaceBy(frame, client);
  }
  if (awaiting_ != Awaiting::kExtents && awaiting_ != Awaiting::kExtentsAndPlace) return {};
  frame_ = frame;
  if (frame_.None()) return {};
  // Extents that come before the placement stay in frame_, and Configured finishes the job.
  if (awaiting_ == Awaiting::kExtents || placed_) return PlaceBy(frame_, client);
  return {};
}

FirstShowing::Actions FirstShowing::Configured(bool synthetic, const ClientReader& client) {
  if (awaiting_ != Awaiting::kExtentsAndPlace) return {};
  // A real one before the frame is only the program's own move or size.
  if (!frame_.None()) return PlaceBy(frame_, client);
  // Only a synthetic event counts as the placement while the frame is unknown; ExtentsSet then
  // acts as soon as it gets a frame that isn't empty.
  if (synthetic) placed_ = true;
  return {};
}

FirstShowing::Actions FirstShowing::PlaceBy(const FrameMargins& frame,
                                            const ClientReader& read) {
  const std::optional<TRect> place = read();
  // A failed read leaves awaiting_ as it was, so a later event can try again.
  if (!place) return {};
  const TRect& client = *place;
  awaiting_ = Awaiting::kNothing;
  const TPoint outer = CentredPlace(screen_, client.Width() + frame.Left + frame.Right,
                                    client.Height() + frame.Top + frame.Bottom);
  const TPoint wanted{outer.X + frame.Left, outer.Y + frame.Top};
  // Both axes must lie within the tolerance, or the window moves on both.
  if (std::abs(wanted.X - client.Left) <= kStillCentred &&
      std::abs(wanted.Y - client.Top) <= kStillCentred)
    return {Action::Done()};
  return {Action::Move(wanted), Action::Done()};
}

}  // namespace forms
