#pragma once

#include <QProcessEnvironment>
#include <QString>

// Whether the desktop program has a display to open its window on. Qt aborts
// when it finds none; the program says so in words before that.
namespace DisplayCheck {

// Empty when the environment names a display (DISPLAY, WAYLAND_DISPLAY) or a
// Qt platform (QT_QPA_PLATFORM), or the command line a platform (Qt's
// -platform); else the message for the user.
QString Problem(const QProcessEnvironment& environment, const QString& platformOption = {});

} // namespace DisplayCheck
