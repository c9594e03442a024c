#include "shell/windows/SkinSettingsFile.h"

#include "profiles/DataFolders.h"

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
