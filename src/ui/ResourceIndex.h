#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// "res.xml" in the skin folder: names the skin's files by resource name.
//
//   <Resources>
//     <Resource name="XML_MAIN" file="XML/MainWnd.xml"/>
//   </Resources>
//
// Names are compared without case. An entry whose file would lie outside the
// skin folder is dropped; a file that is not well formed gives an empty index.
class ResourceIndex {
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    // Reads skinFolder/"res.xml"; false (and an empty index) when it cannot.
    bool Load(const QString& skinFolder);

    // The absolute path of the named resource, checked again at lookup so a
    // link placed in the skin afterwards cannot lead outside it.
    std::optional<QString> FilePath(const QString& name) const;
    QStringList Names() const;
    qsizetype Size() const { return m_files.size(); }

private:
    QString m_skinFolder;
    QHash<QString, QString> m_files; // lower-case name -> file relative to the skin
    QHash<QString, QString> m_names; // lower-case name -> name as written
};
