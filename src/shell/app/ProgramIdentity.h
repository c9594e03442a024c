#pragma once

#include <QIcon>
#include <QString>

class QGuiApplication;

// How the desktop recognises the program: its icon on every window and on
// the tray (the icon theme's, else the skin's own) and the name of its
// desktop entry, by which launchers, task bars and Wayland's app id match the
// windows to the entry.
namespace ProgramIdentity {

// The desktop entry's name without ".desktop" ("org.gamingdevice.GamingDevice").
QString DesktopFileName();
QIcon Icon(const QString& skinFolder);
void Apply(QGuiApplication& app, const QString& skinFolder);

} // namespace ProgramIdentity
