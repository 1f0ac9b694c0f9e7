#pragma once

#include <QAccessibleInterface>

class QString;
class QWidget;

namespace forms {

// Screen readers see a form as a frame named by its caption, and a panel as
// a label named by its caption, or, when it answers clicks, as a push button
// with a press action that clicks it.
//
// They speak what changes where the focus is, and no panel takes the
// keyboard focus. So, while the form's window is active, its first panel in
// tab order (the display) is shown to them as focused (but see below), as a
// status bar when it answers no clicks (Orca 43 passes over every label's
// name changes; docs/quirks.md: orca-43-label-name-changes), and its new
// captions are spoken as they come.
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object);

// docs/quirks.md: orca-48-role-after-name-change. Orca 48 presents a name
// change of the object with the focus as that object again, role and all
// ("116.054 bpm status bar"), where Orca 43 spoke the new name alone. Qt 6.8
// sends announcements, which Orca 48 speaks alone: built against Qt 6.8 the
// display is not shown as focused, and its text is announced as the window
// becomes active and whenever it changes. The build chooses the generation
// (forms/qt/CMakeLists.txt), and with it the file that defines the three
// functions below: accessible_names.cpp or accessible_announcements.cpp.
constexpr bool kAnnouncesNewCaptions = FORMS_ANNOUNCES_NEW_CAPTIONS;

// For the form's window, just activated: the reading focus is on that panel.
void AnnounceReadingFocus(QWidget* formWindow);

// For a panel whose caption changed to `name`. Called after the change has
// been painted (forms/qt/panel_widget.cpp), when the caption may have
// changed again.
void AnnounceNewName(QWidget* panel, const QString& name);

// For a message box about to be shown with that text. From Qt 6.8 the text
// is its accessible description too: Orca 48 presents the box as it becomes
// active, before Qt 6.8 shows the box's label, and reads its description
// where there is no label yet (docs/quirks.md: orca-48-alert-text).
void DescribeBox(QWidget* box, const QString& text);

}  // namespace forms
