/*
 * Registers the program's shipped font files with the application's font database for the loader's
 * lifetime. Each file in FontFiles is read from the folder with a size cap and handed to Qt as
 * bytes. The ids Qt accepts are kept, and the destructor removes them in reverse order.
 */
#include "shell/windows/FontLoader.h"

#include "platform/ProgramFiles.h"
#include "ui/BoundedRead.h"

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
        // The largest CJK fonts are near 30 MB.
        constexpr qint64 kMaxFontBytes = 64 * 1024 * 1024;
        // An empty result means the file gave no bytes within the cap, and it is skipped without
        // registering anything.
        const std::optional<QByteArray> bytes = ReadAtMost(dir.filePath(file), kMaxFontBytes);
        if (!bytes)
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(*bytes);
        // A negative id means Qt did not accept the data as a font, so nothing is kept for
        // removal.
        if (id >= 0)
            m_ids.append(id);
    }
}

FontLoader::~FontLoader()
{
    // Removes the fonts in the reverse of their load order.
    for (auto it = m_ids.crbegin(); it != m_ids.crend(); ++it)
        QFontDatabase::removeApplicationFont(*it);
}
