// A form built from a description, driven by Qt events on the offscreen
// platform: binding by name, load errors, keys, clicks, the error report.
#include "forms/form.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/mul_div.h"
#include "forms/panel.h"
#include "forms/tick.h"
#include "forms/qt/accessible.h"
#include "forms/qt/graphics_qt.h"
#include "forms/qt/native_window.h"
#include "tempo/decimal_separator.h"

namespace forms {
namespace {

constexpr const char* kValid = R"(object Form1: TTestForm
  Caption = 'Test'
  ClientWidth = 100
  ClientHeight = 20
  BorderStyle = bsSingle
  BorderIcons = [biSystemMenu]
  KeyPreview = True
  PixelsPerInch = 96
  TextHeight = 12
  OnCreate = Created
  OnKeyDown = KeyDown
  object Panel1: TPanel
    Width = 60
    Align = alLeft
    Caption = 'shown'
  end
  object Panel2: TPanel
    Align = alClient
    Caption = 'Press'
    OnClick = Clicked
  end
end
)";

class TestForm : public TForm {
 public:
  explicit TestForm(std::string_view text = kValid) : TForm("TTestForm", {"test.form", text}) {
    Publish("Panel1", Panel1);
    Publish("Panel2", Panel2);
    Publish("Created", &TestForm::Created);
    Publish("Clicked", &TestForm::Clicked);
    Publish("KeyDown", &TestForm::KeyDown);
  }

  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  int created = 0;
  int clicks = 0;
  std::vector<std::pair<std::uint16_t, TShiftState>> keys;
  TObject* lastSender = nullptr;
  bool throwOnKey = false;

  void Created(TObject* sender) {
    ++created;
    lastSender = sender;
  }
  void Clicked(TObject* sender) {
    ++clicks;
    lastSender = sender;
  }
  std::vector<std::uint32_t> keyTicks;  // the tick each key-down was given

  void KeyDown(TObject*, std::uint16_t& key, TShiftState shift, std::uint32_t tick) {
    keys.emplace_back(key, shift);
    keyTicks.push_back(tick);
    if (throwOnKey) throw std::runtime_error("0 による浮動小数点数除算");
  }
};

QWidget* WidgetOf(const TControl* control) { return control->Window(); }

class LoadedForm : public testing::Test {
 protected:
  void SetUp() override {
    // Whose clock the stamps are on is decided afresh for each test.
    Application->KeyDownTimes() = KeyDownClock();
    form.Load();
    form.Show();
    WidgetOf(&form)->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override { form.Close(); }

  // Sends the release as well, so one entry in keys also shows that the release called nothing.
  // Neither event has a time stamp, on which AKeyDownWithoutAStampIsTimedWhenHandled relies.
  void Key(int key, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(WidgetOf(&form), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(WidgetOf(&form), &release);
  }

  // Aims at Panel2, the panel with an OnClick; at is in that panel's own coordinates.
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
    QWidget* widget = WidgetOf(form.Panel2);
    // Qt reports the buttons as they are after the event, so a released button is no longer among
    // those held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }

  TestForm form;
};

TEST_F(LoadedForm, BindsComponentsAndHandlersByName) {
  ASSERT_NE(form.Panel1, nullptr);
  ASSERT_NE(form.Panel2, nullptr);
  EXPECT_EQ(form.Panel1->Caption(), "shown");
  EXPECT_EQ(form.Panel2->Caption(), "Press");
  EXPECT_EQ(form.created, 1);  // OnCreate ran during the load
  EXPECT_EQ(form.lastSender, &form);
  EXPECT_EQ(WidgetOf(&form)->windowTitle(), "Test");
  // Scaled at load by the line height of the form's font over TextHeight 12.
  const int m = QFontMetrics(ToQFont(form.Font)).height();
  // With a line height of 15 the client area is 125 by 25 and Panel1 is 75 wide, which leaves
  // Panel2 at x 75 with a width of 50. Panel2's width is what remains, not a scaled width of its
  // own, so rounding leaves no gap at the right edge.
  const int width = MulDiv(100, m, 12), height = MulDiv(20, m, 12);
  EXPECT_EQ(WidgetOf(&form)->size(), QSize(width, height));
  EXPECT_EQ(WidgetOf(form.Panel2)->geometry(),
            QRect(MulDiv(60, m, 12), 0, width - MulDiv(60, m, 12), height));
  EXPECT_EQ(WidgetOf(form.Panel2)->focusPolicy(), Qt::NoFocus);
}

TEST_F(LoadedForm, FixedSizeWithoutMaximise) {
  QWidget* window = WidgetOf(&form);
  // Equal minimum and maximum sizes are what keeps a Qt window from being resized.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(LoadedForm, EveryKeyPressReachesOnKeyDownWithItsVirtualKey) {
  // vk is the Windows virtual-key code. Letters and digits have their upper-case ASCII codes
  // whether Shift is down or not, so Key_A without Shift gives 'A', while the keypad's 0 has 0x60,
  // apart from the '0' of the main row. A key without a code still calls the handler, with 0.
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    std::uint16_t vk;
    TShiftState shift;
  } cases[] = {
      {Qt::Key_Space, Qt::NoModifier, false, 32, 0},
      {Qt::Key_Space, Qt::ShiftModifier, false, 32, ssShift},
      {Qt::Key_Space, Qt::ControlModifier, false, 32, ssCtrl},
      {Qt::Key_Space, Qt::AltModifier, false, 32, ssAlt},
      {Qt::Key_Space, Qt::NoModifier, true, 32, 0},  // auto-repeat counts like a press
      {Qt::Key_A, Qt::NoModifier, false, 'A', 0},
      {Qt::Key_Z, Qt::ShiftModifier, false, 'Z', ssShift},
      {Qt::Key_1, Qt::NoModifier, false, '1', 0},
      {Qt::Key_0, Qt::KeypadModifier, false, 0x60, 0},
      {Qt::Key_Return, Qt::NoModifier, false, 13, 0},
      {Qt::Key_Escape, Qt::NoModifier, false, 27, 0},
      {Qt::Key_Left, Qt::NoModifier, false, 37, 0},
      {Qt::Key_Down, Qt::NoModifier, false, 40, 0},
      {Qt::Key_F1, Qt::NoModifier, false, 0x70, 0},
      {Qt::Key_Exclam, Qt::ShiftModifier, false, 0, ssShift},  // no code of its own
  };
  for (const auto& c : cases) {
    form.keys.clear();
    Key(c.key, c.modifiers, c.autoRepeat);
    ASSERT_EQ(form.keys.size(), 1u) << "key " << c.key;  // once, and not for the release
    EXPECT_EQ(form.keys[0].first, c.vk) << "key " << c.key;
    EXPECT_EQ(form.keys[0].second, c.shift) << "key " << c.key;
  }
}

TEST_F(LoadedForm, AKeyDownIsTimedWhenItWentDown) {
  // Stamps a little behind the clock, as the display gives them.
  const std::uint32_t now = GetTickCount();
  const struct {
    const char* name;
    std::uint32_t stamp;  // the event's
    bool noted;           // noted as it arrived, then delivered without its stamp
  } cases[] = {
      {"ByItsStamp", now - 300, false},
      {"ByAStampOfOneMillisecondBefore", now - 1, false},
      {"ByTheStampNotedWhenTheScreenReaderHeldIt", now - 200, true},
  };
  for (const auto& c : cases) {
    form.keyTicks.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    if (c.noted)
      Application->KeyDownTimes().Arrived(
          {WidgetOf(&form)->windowHandle(), {Qt::Key_Space, 0}, c.stamp}, now);
    else
      press.setTimestamp(c.stamp);
    QApplication::sendEvent(WidgetOf(&form), &press);
    ASSERT_EQ(form.keyTicks.size(), 1u) << c.name;
    EXPECT_EQ(form.keyTicks[0], c.stamp) << c.name;
  }
}

// With neither a stamp nor a note, the form falls back on the clock. The exact tick cannot be
// known, so the test brackets it between readings taken just before and just after the press.
TEST_F(LoadedForm, AKeyDownWithoutAStampIsTimedWhenHandled) {
  const std::uint32_t before = GetTickCount();
  Key(Qt::Key_Space);
  const std::uint32_t after = GetTickCount();
  ASSERT_EQ(form.keyTicks.size(), 1u);
  EXPECT_LE(before, form.keyTicks[0]);
  EXPECT_LE(form.keyTicks[0], after);
}

TEST_F(LoadedForm, LeftPressAndReleaseInsideClicks) {
  // Each press is at 5,5, so a row differs only in its button and its release point. Panel2 is 40
  // wide before scaling and 50 at a line height of 15, so x 50 lies outside it only while the
  // form's font is no taller than that; at 16 the panel is 53 wide and the point falls inside.
  const struct {
    const char* name;
    Qt::MouseButton button;
    QPoint release;
    int clicks;
  } cases[] = {
      {"left inside", Qt::LeftButton, {5, 5}, 1},
      {"left released outside", Qt::LeftButton, {50, 5}, 0},
      {"left released above", Qt::LeftButton, {5, -1}, 0},
      {"right", Qt::RightButton, {5, 5}, 0},
      {"middle", Qt::MiddleButton, {5, 5}, 0},
  };
  for (const auto& c : cases) {
    form.clicks = 0;
    Mouse(QEvent::MouseButtonPress, c.button, {5, 5});
    Mouse(QEvent::MouseButtonRelease, c.button, c.release);
    EXPECT_EQ(form.clicks, c.clicks) << c.name;
  }
  // One more full click, to see that the sender is the panel and not the form.
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  EXPECT_EQ(form.lastSender, form.Panel2);
}

// Such a release comes when the press was taken elsewhere or has been cancelled.
TEST_F(LoadedForm, ReleaseWithoutPressDoesNotClick) {
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  EXPECT_EQ(form.clicks, 0);
}

// These are the four events Qt sends for a double click, the third standing in for the second
// press. The first release makes the one click, and the release after the double click makes none.
TEST_F(LoadedForm, DoubleClickIsOneClick) {
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, {5, 5});
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  EXPECT_EQ(form.clicks, 1);
}

// Answers the box that the next handler error opens, noting what it showed.
struct BoxSeen {
  bool shown = false;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool applicationModal = false;
  QWidget* owner = nullptr;
};

// The zero timer fires when an event loop next runs, which is the box's own loop. So this has to
// be called before the key that raises the error, as that key does not return until the box is
// answered. seen is held by reference and must outlive the timer. If no box is open by then, shown
// stays false and the caller's assertion reports it.
void AnswerNextBox(BoxSeen& seen) {
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
    seen.owner = box->parentWidget();
    box->button(QMessageBox::Ok)->click();
  });
}

// A caption set just before an error is told before its box shows: once
// the box has the focus, screen readers would not read it. Two taps in one
// key burst put the box's key ahead of the caption's telling.
TEST_F(LoadedForm, ACaptionNotYetToldIsToldBeforeTheBox) {
  struct Told : QObject {
    int told = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() >= QEvent::User) ++told;
      return false;
    }
  } order;
  QWidget* display = WidgetOf(form.Panel1);
  display->installEventFilter(&order);
  form.Panel1->SetCaption("Count Start!");
  int toldAtTheBox = -1;
  QTimer::singleShot(0, [&] {
    toldAtTheBox = order.told;
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      box->button(QMessageBox::Ok)->click();
  });
  Application->HandleException(std::runtime_error("0 divide"));
  display->removeEventFilter(&order);
  EXPECT_EQ(toldAtTheBox, 1);
}

TEST_F(LoadedForm, AnErrorLeavingAHandlerIsShownAndTheFormGoesOn) {
  form.throwOnKey = true;
  BoxSeen seen;
  AnswerNextBox(seen);
  Key(Qt::Key_Space);  // returns once the box is answered
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, QString::fromStdString(Application->Title()));
  EXPECT_EQ(seen.title, "forms_qt_test");  // from the executable's name
  // The report adds a full stop to the exception's text, which KeyDown throws without one.
  EXPECT_EQ(seen.text, QString::fromUtf8("0 による浮動小数点数除算."));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
  EXPECT_TRUE(seen.applicationModal);
  EXPECT_EQ(seen.owner, WidgetOf(&form));
  // The form becomes active again through the event queue, so the queue is run before the check.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), WidgetOf(&form));  // active again after

  // The same key now reaches the handler once and opens no box, so the report has left nothing
  // behind that blocks input.
  form.throwOnKey = false;
  form.keys.clear();
  Key(Qt::Key_Space);
  EXPECT_EQ(form.keys.size(), 1u);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The box comes up between the press and its release. The report has to cancel the press, or the
// release, at the very point of the press, would count as a click.
TEST_F(LoadedForm, TheErrorReportCancelsAPressInProgress) {
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  form.throwOnKey = true;
  BoxSeen seen;
  AnswerNextBox(seen);
  Key(Qt::Key_Space);
  ASSERT_TRUE(seen.shown);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  EXPECT_EQ(form.clicks, 0);
}

// Input that reaches the form's widgets while the box is open by a way that
// Qt's modal filter does not stand in (sent straight to the widget, or a
// screen reader's press action) runs no handler and opens no second box.
TEST_F(LoadedForm, WhileTheBoxIsOpenNoHandlerRunsAndNoSecondBoxOpens) {
  form.throwOnKey = true;
  QMessageBox* first = nullptr;
  int nested = 0;
  // Were the report entered again, its box would wait for an answer inside
  // the first one: answer it, so that the fault fails the test, not hangs it.
  // Often enough that a nested box would be answered well within the test.
  constexpr std::chrono::milliseconds kNestedBoxLook{10};
  QTimer answerNested;
  QObject::connect(&answerNested, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == first) return;
    ++nested;
    box->button(QMessageBox::Ok)->click();
  });
  QTimer::singleShot(0, [&] {
    first = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(first, nullptr);
    answerNested.start(kNestedBoxLook);
    form.keys.clear();
    Key(Qt::Key_Space);
    Key(Qt::Key_A);
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    QAccessible::queryAccessibleInterface(WidgetOf(form.Panel2))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    Application->HandleException(std::runtime_error("a second error"));
    EXPECT_TRUE(form.keys.empty());
    EXPECT_EQ(form.clicks, 0);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), first);
    first->button(QMessageBox::Ok)->click();
  });
  Key(Qt::Key_Space);  // returns once the box is answered
  answerNested.stop();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(nested, 0);

  // After OK the form takes its input again.
  form.throwOnKey = false;
  form.keys.clear();
  Key(Qt::Key_Space);
  EXPECT_EQ(form.keys.size(), 1u);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
  EXPECT_EQ(form.clicks, 1);
}

TEST_F(LoadedForm, ScreenReadersSeeAFrameAFocusedStatusBarAndAPushButton) {
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(WidgetOf(&form));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->role(), QAccessible::Window);
  EXPECT_EQ(frame->text(QAccessible::Name), "Test");
  ASSERT_EQ(QApplication::activeWindow(), WidgetOf(&form));

  // The first panel in tab order answers no clicks: a status bar, with the
  // focus for screen readers while the window is active, unless its texts
  // are announced.
  QAccessibleInterface* display = QAccessible::queryAccessibleInterface(WidgetOf(form.Panel1));
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->role(), QAccessible::StatusBar);
  EXPECT_EQ(display->text(QAccessible::Name), "shown");
  EXPECT_TRUE(display->state().focusable);
  EXPECT_EQ(display->state().focused, !kAnnouncesNewCaptions);
  EXPECT_EQ(frame->focusChild() == display, !kAnnouncesNewCaptions);
  ASSERT_NE(display->actionInterface(), nullptr);
  EXPECT_TRUE(display->actionInterface()->actionNames().isEmpty());
  // Nothing else changes: the keyboard focus stays with no panel.
  EXPECT_EQ(WidgetOf(form.Panel1)->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(WidgetOf(form.Panel1)->hasFocus());

  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(WidgetOf(form.Panel2));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->role(), QAccessible::Button);
  EXPECT_EQ(button->text(QAccessible::Name), "Press");
  EXPECT_FALSE(button->state().focusable);
  EXPECT_FALSE(button->state().focused);
  ASSERT_NE(button->actionInterface(), nullptr);
  EXPECT_EQ(button->actionInterface()->actionNames(),
            QStringList{QAccessibleActionInterface::pressAction()});
  button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(form.clicks, 1);
}

TEST_F(LoadedForm, TheFocusForScreenReadersGoesAndComesWithTheWindow) {
  QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(WidgetOf(&form));
  QAccessibleInterface* display = QAccessible::queryAccessibleInterface(WidgetOf(form.Panel1));
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), &other);
  EXPECT_FALSE(display->state().focused);
  EXPECT_TRUE(display->state().focusable);
  EXPECT_NE(frame->focusChild(), display);

  WidgetOf(&form)->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), WidgetOf(&form));
  EXPECT_EQ(display->state().focused, !kAnnouncesNewCaptions);
  EXPECT_EQ(frame->focusChild() == display, !kAnnouncesNewCaptions);
}

// A new caption is painted before screen readers hear of it: the display's
// paint comes before the event that tells it (of a type the program
// registered, so from QEvent::User on), one such event for each caption even
// where two come before one paint.
TEST_F(LoadedForm, ANewCaptionIsToldToScreenReadersAfterItsPaint) {
  struct Order : QObject {
    const TPanel* panel = nullptr;
    std::vector<std::string> seen;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) seen.push_back("paint " + panel->Caption());
      if (event->type() >= QEvent::User) seen.push_back("told");
      return false;
    }
  } order;
  order.panel = form.Panel1;
  QWidget* display = WidgetOf(form.Panel1);
  display->installEventFilter(&order);
  form.Panel1->SetCaption("120.000 bpm");
  form.Panel1->SetCaption("Count Start!");
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < until)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  display->removeEventFilter(&order);
  EXPECT_EQ(order.seen, (std::vector<std::string>{"paint Count Start!", "told", "told"}));
}

#if FORMS_ANNOUNCES_NEW_CAPTIONS
// What the form tells screen readers, caught before Qt's bridge.
struct Told {
  QAccessible::Event type;
  QObject* from;
  QString text;
  bool operator==(const Told&) const = default;
};
std::vector<Told> told;

void Tell(QAccessibleEvent* event) {
  QString text;
  if (event->type() == QAccessible::Announcement)
    text = static_cast<QAccessibleAnnouncementEvent*>(event)->message();
  told.push_back({event->type(), event->object(), text});
}

// A new caption reaches screen readers from the event loop, a moment after
// its paint (forms/qt/panel_widget.cpp): lets that moment pass.
void DeliverAnnouncements() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < until)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Against Qt 6.8: each new caption of the display is a name change of the
// display and an announcement from the window, an unchanged one tells
// nothing, and the display's text is announced as the window becomes active.
TEST_F(LoadedForm, TheDisplaysTextIsAnnouncedAsTheWindowBecomesActive) {
  QAccessible::installUpdateHandler(Tell);
  form.Panel1->SetCaption("120.000 bpm");
  DeliverAnnouncements();
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::processEvents();
  told.clear();
  WidgetOf(&form)->activateWindow();
  QApplication::processEvents();
  QAccessible::installUpdateHandler(nullptr);

  // Qt tells of the window's new state too.
  std::vector<Told> announced;
  for (const Told& event : told)
    if (event.type == QAccessible::Announcement) announced.push_back(event);
  const std::vector<Told> expected{{QAccessible::Announcement, WidgetOf(&form), "120.000 bpm"}};
  EXPECT_EQ(announced, expected);
}

TEST_F(LoadedForm, EachNewCaptionIsANameChangeAndAnAnnouncement) {
  told.clear();
  QAccessible::installUpdateHandler(Tell);
  form.Panel1->SetCaption("120.000 bpm");
  form.Panel1->SetCaption("120.000 bpm");
  form.Panel1->SetCaption("Count Start!");
  DeliverAnnouncements();
  QAccessible::installUpdateHandler(nullptr);

  QWidget* display = WidgetOf(form.Panel1);
  const std::vector<Told> expected{{QAccessible::NameChanged, display, ""},
                                   {QAccessible::Announcement, WidgetOf(&form), "120.000 bpm"},
                                   {QAccessible::NameChanged, display, ""},
                                   {QAccessible::Announcement, WidgetOf(&form), "Count Start!"}};
  EXPECT_EQ(told, expected);
}
#endif

TEST(Application, ReReadsTheDecimalSeparatorWhenTheLocaleChanges) {
  // LC_ALL as it was before, afterwards: a later test may read it.
  const char* before = getenv("LC_ALL");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  setenv("LC_ALL", "C", 1);
  tempo::SetDecimalSeparator(",");
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(qApp, &change);
  EXPECT_EQ(tempo::DecimalSeparator(), ".");
  if (saved)
    setenv("LC_ALL", saved->c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(ReadingFocus, IsOnTheFirstPanelInTabOrderNotTheFirstMade) {
  std::string text = kValid;
  const std::string width = "    Width = 60\n", click = "    OnClick = Clicked\n";
  text.replace(text.find(width), width.size(), width + "    TabOrder = 1\n");
  text.erase(text.find(click), click.size());
  TestForm form(text);
  form.Load();
  form.Show();
  WidgetOf(&form)->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), WidgetOf(&form));

  QAccessibleInterface* second = QAccessible::queryAccessibleInterface(WidgetOf(form.Panel2));
  EXPECT_EQ(second->role(), QAccessible::StatusBar);
  EXPECT_TRUE(second->state().focusable);
  EXPECT_EQ(second->state().focused, !kAnnouncesNewCaptions);
  QAccessibleInterface* first = QAccessible::queryAccessibleInterface(WidgetOf(form.Panel1));
  EXPECT_EQ(first->role(), QAccessible::StaticText);
  EXPECT_FALSE(first->state().focusable);
  EXPECT_FALSE(first->state().focused);
  form.Close();
}

// One way to break the description. The first occurrence of from is replaced by to, and the
// message of the resulting error has to match in full, so each row needs a from that occurs first
// at the place it means to break.
struct LoadErrorCase {
  const char* name;
  const char* from;  // a line of the valid description...
  const char* to;    // ...written instead
  const char* message;
};

class LoadError : public testing::TestWithParam<LoadErrorCase> {};

TEST_P(LoadError, NamesFileLineAndToken) {
  std::string text = kValid;
  const auto at = text.find(GetParam().from);
  // Stops a row whose from no longer occurs in kValid, for which replace would throw out_of_range
  // and hide the reason.
  ASSERT_NE(at, std::string::npos) << GetParam().from;
  text.replace(at, std::string_view(GetParam().from).size(), GetParam().to);
  TestForm form(text);
  // Only a description error is caught; an exception of another type leaves the test and gtest
  // reports it as a failure.
  try {
    form.Load();
    FAIL() << "loaded";
  } catch (const DescriptionErrorException& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
  EXPECT_EQ(form.created, 0);  // OnCreate never runs on a broken description
}

// A message gives the file, the line within the description, the reason and the token as written;
// a string token keeps its own quotes, hence ''100''. Faults of the form as a whole, such as a
// missing published component, are placed at its first line. In the last row each number is within
// its own range, but a font height of 3000 over a TextHeight of 1 would scale the width of 100 to
// about 300000, far past 32767.
const LoadErrorCase kLoadErrors[] = {
    {"UnknownClass", "Panel2: TPanel", "Panel2: TButton",
     "test.form:17: unknown class near 'TButton'"},
    {"WrongFormClass", "Form1: TTestForm", "Form1: TForm2",
     "test.form:1: the form's class is TTestForm near 'TForm2'"},
    {"UnknownFormProperty", "KeyPreview = True", "KeyPreveiw = True",
     "test.form:7: unknown property of TTestForm near 'KeyPreveiw'"},
    {"UnknownPanelProperty", "Width = 60", "Colour = clBlack",
     "test.form:13: unknown property of TPanel near 'Colour'"},
    {"PanelHasNoFormProperty", "Width = 60", "ClientWidth = 60",
     "test.form:13: unknown property of TPanel near 'ClientWidth'"},
    {"UnknownValue", "Align = alLeft", "Align = alMiddle",
     "test.form:14: unknown value for Align near 'alMiddle'"},
    {"UnknownColour", "Align = alLeft", "Color = clLemon",
     "test.form:14: unknown value for Color near 'clLemon'"},
    {"UnknownBoolean", "KeyPreview = True", "KeyPreview = Yes",
     "test.form:7: unknown value for KeyPreview near 'Yes'"},
    {"UnknownSetElement", "[biSystemMenu]", "[biSystemMenu, biHelp]",
     "test.form:6: unknown value for BorderIcons near 'biHelp'"},
    {"NotASet", "[biSystemMenu]", "biSystemMenu", "test.form:6: set expected near 'biSystemMenu'"},
    {"StringExpected", "Caption = 'Test'", "Caption = Test",
     "test.form:2: string expected near 'Test'"},
    {"IntegerExpected", "ClientWidth = 100", "ClientWidth = '100'",
     "test.form:3: integer expected near ''100''"},
    {"ZeroPixelsPerInch", "PixelsPerInch = 96", "PixelsPerInch = 0",
     "test.form:8: positive integer expected near '0'"},
    {"UnknownHandler", "OnClick = Clicked", "OnClick = Clickd",
     "test.form:20: unknown handler of TTestForm near 'Clickd'"},
    {"UnknownCreateHandler", "OnCreate = Created", "OnCreate = FormCreate",
     "test.form:10: unknown handler of TTestForm near 'FormCreate'"},
    {"HandlerOfTheWrongKind", "OnKeyDown = KeyDown", "OnKeyDown = Clicked",
     "test.form:11: handler does not fit OnKeyDown near 'Clicked'"},
    {"ClickHandlerOfTheWrongKind", "OnClick = Clicked", "OnClick = KeyDown",
     "test.form:20: handler does not fit OnClick near 'KeyDown'"},
    {"HandlerNotAName", "OnClick = Clicked", "OnClick = 'Clicked'",
     "test.form:20: handler name expected near ''Clicked''"},
    {"PublishedComponentMissing", "Panel2: TPanel", "Panel3: TPanel",
     "test.form:1: TTestForm publishes 'Panel2', which the description lacks near 'Form1'"},
    {"DuplicateName", "Panel2: TPanel", "Panel1: TPanel",
     "test.form:17: duplicate component name near 'Panel1'"},
    {"SyntaxError", "Width = 60", "Width 60", "test.form:13: '=' expected near '60'"},
    // Found by fuzzing: sizes near the limit of int overflowed the layout's sums.
    {"HugeWidth", "Width = 60", "Width = 2147483647",
     "test.form:13: integer from -32767 to 32767 expected near '2147483647'"},
    {"HugeNegativeFontHeight", "KeyPreview = True", "Font.Height = -2147483648",
     "test.form:7: integer from -32767 to 32767 expected near '-2147483648'"},
    {"HugeClientHeight", "ClientWidth = 100", "ClientHeight = 32768",
     "test.form:3: integer from -32767 to 32767 expected near '32768'"},
    {"HugeTextHeight", "PixelsPerInch = 96", "TextHeight = 40000",
     "test.form:8: integer from 1 to 32767 expected near '40000'"},
    {"ScaledBeyondTheCoordinates", "TextHeight = 12", "TextHeight = 1\n  Font.Height = 3000",
     "test.form:1: the form scaled to this screen exceeds 32767 pixels near 'Form1'"},
};

// With an empty prefix the tests are named like LoadError.NamesFileLineAndToken/UnknownClass.
// gtest needs each row's name to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, LoadError, testing::ValuesIn(kLoadErrors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace forms
