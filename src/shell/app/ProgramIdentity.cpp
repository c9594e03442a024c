/*
 * Sets the application's desktop entry name, taken from the GD_APP_ID definition, and its window
 * icon. The icon theme's icon of that name wins over the skin's SVG.
 */
#include "shell/app/ProgramIdentity.h"

#include <QDir>
#include <QGuiApplication>

namespace ProgramIdentity {

QString DesktopFileName() { return QStringLiteral(GD_APP_ID); }

QIcon Icon(const QString& skinFolder)
{
    const QIcon own(QDir(skinFolder).filePath(QStringLiteral("common/app_icon.svg")));
    return QIcon::fromTheme(DesktopFileName(), own);
}

void Apply(QGuiApplication& app, const QString& skinFolder)
{
    QGuiApplication::setDesktopFileName(DesktopFileName());
    app.setWindowIcon(Icon(skinFolder));
}

} // namespace ProgramIdentity
