/*
 * Finds and starts the command that opens the desktop's mouse (0) or keyboard (1) settings.
 * Command tries the settings file first, then maps the XDG desktop name to a known settings
 * program and resolves it to a full path. Run starts the command through the runner, Open reports
 * a start failure, and ShowAvailable hides the buttons that have no command. The runner, lookup,
 * settings path and desktop are injected; the default constructor wires in QProcess,
 * QStandardPaths, the default settings path and the environment. The settings file is read again
 * on every call.
 */
#include "shell/windows/DesktopSettingsShortcut.h"

#include "platform/AppSettings.h"
#include "ui/ControlFinder.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

#include <QProcess>
#include <QStandardPaths>
#include <QVariant>
#include <QWidget>

namespace {

QStringList ConfiguredCommand(const std::filesystem::path& settingsFile, int n)
{
    AppSettings settings(settingsFile);
    // An unreadable settings file yields no configured command, and Command falls back to the
    // desktop.
    if (!settings.Load())
        return {};
    const Json::Value& value =
        settings.Value(n == 0 ? DesktopSettingsShortcut::kCommandKey0 : DesktopSettingsShortcut::kCommandKey1);
    if (!value.isArray() || value.empty())
        return {};
    QStringList command;
    for (const Json::Value& part : value) {
        // A single non-string element rejects the whole configured list.
        if (!part.isString())
            return {};
        command.append(QString::fromStdString(part.asString()));
    }
    // An empty program name means no configured command.
    return command.first().isEmpty() ? QStringList() : command;
}

QStringList DesktopCommand(const QString& desktop, int n)
{
    // $XDG_CURRENT_DESKTOP is a colon-separated list ("ubuntu:GNOME").
    for (const QString& name : desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // The first matching name wins, case-insensitively: in "ubuntu:GNOME", "ubuntu" matches
        // nothing and "GNOME" picks the GNOME program.
        if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            return {QStringLiteral("gnome-control-center"), n == 0 ? QStringLiteral("mouse") : QStringLiteral("keyboard")};
        if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return {QStringLiteral("systemsettings"), n == 0 ? QStringLiteral("kcm_mouse") : QStringLiteral("kcm_keyboard")};
    }
    return {};
}

} // namespace

DesktopSettingsShortcut::DesktopSettingsShortcut()
    : DesktopSettingsShortcut(
          [](const QString& program, const QStringList& arguments) { return QProcess::startDetached(program, arguments); },
          [](const QString& program) { return QStandardPaths::findExecutable(program); }, AppSettings::DefaultPath(),
          qEnvironmentVariable("XDG_CURRENT_DESKTOP"))
{
}

DesktopSettingsShortcut::DesktopSettingsShortcut(Runner runner, ProgramLookup lookup, std::filesystem::path settingsFile,
                                                 QString desktop)
    : m_runner(std::move(runner)), m_lookup(std::move(lookup)), m_settingsFile(std::move(settingsFile)),
      m_desktop(std::move(desktop))
{
}

QStringList DesktopSettingsShortcut::Command(int n) const
{
    // Only 0 and 1 have commands.
    if (n != 0 && n != 1)
        return {};
    // A configured command is used as written, without a PATH lookup.
    if (QStringList configured = ConfiguredCommand(m_settingsFile, n); !configured.isEmpty())
        return configured;
    QStringList command = DesktopCommand(m_desktop, n);
    if (command.isEmpty())
        return {};
    const QString program = m_lookup(command.first());
    if (program.isEmpty())
        return {};
    // Replaces the bare name with the found full path.
    command.first() = program;
    return command;
}

bool DesktopSettingsShortcut::Run(int n) const
{
    QStringList command = Command(n);
    if (command.isEmpty())
        return false;
    // The program is removed from the list, so the rest are the arguments.
    const QString program = command.takeFirst();
    return m_runner(program, command);
}

void DesktopSettingsShortcut::Open(int n, QWidget* owner) const
{
    // No command means no dialog at all. The message appears only when a command exists but does
    // not start.
    if (Command(n).isEmpty() || Run(n))
        return;
    // Falls back to 96 when there is no owner or its "dpi" property is not positive.
    const int dpi = owner ? owner->property("dpi").toInt() : 0;
    Dialogs::ShowMessageBox(owner, QString(), QStringLiteral("windowdeviceset_failed_text"), dpi > 0 ? dpi : 96, true,
                            Dialogs::kConfirmOnly);
}

void DesktopSettingsShortcut::ShowAvailable(QWidget* root) const
{
    // Buttons windowdeviceset_0 and windowdeviceset_1 are shown or hidden independently; a missing
    // button is skipped.
    for (int n : {0, 1})
        if (auto* button = FindControlAs<QWidget>(root, QStringLiteral("windowdeviceset_%1").arg(n)))
            button->setVisible(!Command(n).isEmpty());
}
