#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

class QByteArray;

// The texts of one language file ("lan_cn.xml", "lan_en.xml"):
//
//   <Language>
//     <Text key="message_text_7">...</Text>
//   </Language>
//
// UTF-8. A file that is missing, too large or not well formed leaves the
// table empty; the program then shows the keys themselves.
class LanguageTextTable {
public:
    // Files above this size are refused instead of read.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // Replaces the table with the file's texts; false (and an empty table)
    // when the file cannot be used.
    bool Load(const QString& path);
    bool LoadFromBytes(const QByteArray& bytes);
    // A language file of the skin ("lan_en.xml", as "Language.config" names
    // it); a name leading out of the skin folder is refused.
    bool LoadFromSkin(const QString& skinFolder, QStringView fileName);

    // The text of key. An unknown key gives the key itself, so a missing
    // translation still shows something a developer can trace.
    QString Text(const QString& key) const;
    bool Contains(const QString& key) const;
    QStringList Keys() const;
    qsizetype Size() const { return m_texts.size(); }
    void Clear() { m_texts.clear(); }

private:
    QHash<QString, QString> m_texts;
};
