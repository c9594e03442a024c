#include "shell/windows/FontLoader.h"

#include "platform/ProgramFiles.h"

#include <QDir>
#include <QFontDatabase>

const QStringList& FontLoader::FontFiles()
{
    static const QStringList files{
        QStringLiteral("Simplified_Chinese.ttf"),
        QStringLiteral("Vantreka-Regular.otf"),
        QStringLiteral("NotoSansThai-Regular.ttf"),
        QStringLiteral("NotoSansCJKtc-Regular.otf"),
    };
    return files;
}

QString FontLoader::DefaultFolder()
{
    return QString::fromStdString(ProgramFiles::DataFolder("Font").string());
}

FontLoader::FontLoader(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& file : FontFiles()) {
        const QString path = dir.filePath(file);
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0)
            m_ids.append(id);
    }
}

FontLoader::~FontLoader()
{
    for (auto it = m_ids.crbegin(); it != m_ids.crend(); ++it)
        QFontDatabase::removeApplicationFont(*it);
}
