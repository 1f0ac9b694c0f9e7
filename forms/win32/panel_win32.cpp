// TPanel realised as a child window painted with GDI; its caption is its
// window text, which screen readers and Windows tools read, and a panel
// whose caption changes is a live region, so screen readers speak each new
// caption.

#include "forms/application.h"
#include "forms/panel.h"
#include "forms/panel_paint.h"
#include "forms/win32/graphics_win32.h"
#include "forms/win32/live_region.h"
#include "forms/win32/native_window.h"
#include "forms/win32/wide.h"
#include "forms/win32/window_failure.h"
#include <windows.h>

namespace forms {

namespace {

constexpr wchar_t kClassName[] = L"TPanel";

COLORREF PlanColour(PaintColor color, const TPanel& panel) {
  switch (color) {
    case PaintColor::Shadow: return win32::ToColorRef(clBtnShadow);
    case PaintColor::Highlight: return win32::ToColorRef(clBtnHighlight);
    case PaintColor::Face: break;
  }
  return win32::ToColorRef(panel.Color);
}

LRESULT OnPaint(const native::Window& native, HWND window) {
  const TPanel& panel = static_cast<const TPanel&>(native.Control());
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  const PanelPaintPlan plan =
      PlanPanel({0, 0, client.right, client.bottom}, panel.BevelOuter, panel.BorderWidth);
  for (const PaintFill& fill : plan.fills) {
    const RECT r{fill.rect.Left, fill.rect.Top, fill.rect.Right, fill.rect.Bottom};
    const HBRUSH brush = CreateSolidBrush(PlanColour(fill.color, panel));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  const std::wstring caption = win32::Wide(panel.Caption());
  if (!caption.empty() && plan.inside.Width() > 0) {
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, plan.inside.Left, plan.inside.Top, plan.inside.Right, plan.inside.Bottom);
    SelectObject(dc, native.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, win32::ToColorRef(panel.EffectiveFont().Color));
    const int length = static_cast<int>(caption.size());
    const TPoint place = CaptionPlace(plan.inside, win32::TextExtent(dc, caption.c_str(), length).cx,
                                      win32::TextExtent(dc, L"W", 1).cy);
    TextOutW(dc, place.X, place.Y, caption.c_str(), length);
    RestoreDC(dc, saved);
  }
  EndPaint(window, &paint);
  return 0;
}

bool Inside(HWND window, LPARAM position) {
  RECT client;
  GetClientRect(window, &client);
  const POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  return PtInRect(&client, point) != FALSE;
}

LRESULT OnButtonUp(native::Window& native, HWND window, LPARAM position) {
  // Decided before the capture goes, which would cancel the press.
  const bool click = native.clicks.Release(MouseButton::Left, Inside(window, position));
  ReleaseCapture();
  if (click) static_cast<TPanel&>(native.Control()).Click();
  return 0;
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  native::Window* attached = native::Attached(window, message, lParam);
  if (!attached) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      return OnPaint(*attached, window);
    case WM_LBUTTONDOWN:
      attached->clicks.Press(MouseButton::Left);
      SetCapture(window);  // the release comes here even outside
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click is not a click, nor its release.
      attached->clicks.DoublePress();
      return 0;
    case WM_LBUTTONUP:
      return OnButtonUp(*attached, window, lParam);
    case WM_CAPTURECHANGED:
      attached->clicks.Cancel();
      return 0;
    case WM_CANCELMODE:
      attached->clicks.Cancel();
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_DESTROY:
      win32::ForgetLiveRegion(window);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_NCDESTROY:
      native::Detach(*attached);
      return DefWindowProcW(window, message, wParam, lParam);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

TPanel::~TPanel() {
  if (window_) {
    if (window_->handle) DestroyWindow(window_->handle);
    if (window_->font) DeleteObject(window_->font);
    delete window_;
  }
}

void TPanel::CreateWindowHandle() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // CS_DBLCLKS: a double click's second press comes apart.
  native::RegisterWindowClass(kClassName, PanelProc, CS_DBLCLKS, nullptr);
  window_ = new native::Window(*this);
  window_->font = win32::CreateFontFor(EffectiveFont());
  const HWND parent = Parent() && Parent()->Window() ? Parent()->Window()->handle : nullptr;
  if (!CreateWindowExW(0, kClassName, win32::Wide(caption_).c_str(),
                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, Left, Top, Width,
                       Height, parent, nullptr, instance, window_))
    win32::FailWindow("a panel");
  CreateChildWindows(*this);
}

void TPanel::Invalidate() {
  if (!window_ || !window_->handle) return;
  // The window text is what screen readers and Windows tools read.
  SetWindowTextW(window_->handle, win32::Wide(caption_).c_str());
  win32::TextChanged(window_->handle);
  InvalidateRect(window_->handle, nullptr, FALSE);
}

}  // namespace forms
