#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

class AppSettings;
class QWidget;

// "windowdeviceset_" N: opens the desktop's own settings, N 0 for the mouse
// and 1 for the keyboard. A command set in settings.json
// ("DesktopSettingsCommand0" / "DesktopSettingsCommand1", a list of the
// program and its arguments, run without a shell) comes first; else the
// running desktop's settings program (GNOME, KDE) when it is installed; else
// there is none, and the window does not offer the shortcut. The program is
// started detached.
class DesktopSettingsShortcut {
public:
    // Starts program with arguments; true when it started.
    using Runner = std::function<bool(const QString& program, const QStringList& arguments)>;
    // The full path of a program found in PATH; empty when there is none.
    using ProgramLookup = std::function<QString(const QString& program)>;

    static constexpr const char* kCommandKey0 = "DesktopSettingsCommand0";
    static constexpr const char* kCommandKey1 = "DesktopSettingsCommand1";

    // Defaults: QProcess::startDetached, QStandardPaths::findExecutable, the
    // user's settings.json and $XDG_CURRENT_DESKTOP.
    DesktopSettingsShortcut();
    DesktopSettingsShortcut(Runner runner, ProgramLookup lookup, std::filesystem::path settingsFile, QString desktop);

    // True when a command was started.
    bool Run(int n) const;
    // Runs the command for n; a command that does not start is reported in a
    // message box over owner.
    void Open(int n, QWidget* owner) const;
    // Hides the shortcut buttons ("windowdeviceset_" N) below root that have
    // no command.
    void ShowAvailable(QWidget* root) const;

    // The command for n (program first); empty when there is none.
    QStringList Command(int n) const;

private:
    Runner m_runner;
    ProgramLookup m_lookup;
    std::filesystem::path m_settingsFile;
    QString m_desktop;
};
