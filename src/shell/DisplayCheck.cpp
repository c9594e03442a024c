/*
 * Returns the message shown to the user when neither the environment nor a -platform option names
 * a display or Qt platform to open the window on.
 */
#include "shell/DisplayCheck.h"

// A variable set to an empty string counts as unset, while any -platform value passes without
// checks.
QString DisplayCheck::Problem(const QProcessEnvironment& environment, const QString& platformOption)
{
    if (!platformOption.isEmpty())
        return {};
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"})
        if (!environment.value(QString::fromLatin1(name)).isEmpty())
            return {};
    return QStringLiteral(
        "gaming-device: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set). "
        "Start it in a desktop session, or under a virtual X server: xvfb-run gaming-device --demo "
        "(in the source tree, scripts/run.sh does that and takes screenshots).");
}
