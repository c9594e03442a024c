#pragma once

// What a screen reader is told about the program's own controls where Qt's
// own accessible objects do not fit: the light buttons of a product picture
// only show the colour of an LED (the key buttons over them are the ones a
// user acts on), so they are pictures ("Light 3"), not buttons.
//
// For the keyboard alone, Enter and Return press the button that has the
// focus as Space does, in the main window as in dialogs (Qt does that only
// for a dialog's buttons). Nothing happens while a widget holds the keyboard
// (a recording, a key field catching keys).
class QKeyEvent;
class QObject;

namespace AccessibleControls {

// Installs both once for the process; later calls do nothing.
void Install();

// Whether a key press is an Enter that presses button (for tests).
bool EnterPresses(const QObject* receiver, const QKeyEvent& key);

} // namespace AccessibleControls
