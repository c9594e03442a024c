#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The program's own fonts from the "Font" folder it ships, registered with the
// application for as long as the loader lives and removed in reverse order
// afterwards. A font file that is missing or not a font is skipped.
class FontLoader {
public:
    // The four files, in the order they are loaded.
    static const QStringList& FontFiles();
    // The shipped "Font" folder.
    static QString DefaultFolder();

    explicit FontLoader(const QString& folder = DefaultFolder());
    ~FontLoader();
    FontLoader(const FontLoader&) = delete;
    FontLoader& operator=(const FontLoader&) = delete;

    // Ids of the registered fonts, in load order.
    const QList<int>& FontIds() const { return m_ids; }

private:
    QList<int> m_ids;
};
