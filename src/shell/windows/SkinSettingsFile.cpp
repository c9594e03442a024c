#include "shell/windows/SkinSettingsFile.h"

#include "profiles/DataFolders.h"

#include <QFileInfo>
#include <QSettings>

SkinSettingsFile::SkinSettingsFile(std::filesystem::path appDataRoot)
{
    m_path = CDataFolders(std::move(appDataRoot)).GetAppDataRoot() / "main.ini";
}

void SkinSettingsFile::Write(int flags, const QString& image) const
{
    QSettings ini(QString::fromStdString(m_path.string()), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SKINIMAGE"));
    ini.setValue(QStringLiteral("FLAGS"), QString::number(flags));
    ini.setValue(QStringLiteral("IMAGE"), image);
    ini.endGroup();
    ini.sync();
}

std::optional<SkinSettingsFile::Choice> SkinSettingsFile::Read() const
{
    const QString path = QString::fromStdString(m_path.string());
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const QSettings ini(path, QSettings::IniFormat);
    Choice choice;
    choice.flags = ini.value(QStringLiteral("SKINIMAGE/FLAGS")).toString().toInt();
    choice.image = ini.value(QStringLiteral("SKINIMAGE/IMAGE")).toString();
    if (choice.image.isEmpty())
        return std::nullopt;
    return choice;
}
