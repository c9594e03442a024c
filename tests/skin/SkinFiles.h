#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class LanguageTextTable;

// Reading the skin's files for the skin tests: the source tree's skin folder,
// the language keys its files use and the key-shaped literals of the code.
namespace SkinFiles {

QString SourceRoot();
QString SkinFolder();

// Every layout under the skin's "XML" folder, relative to the skin folder.
QStringList LayoutFiles();

// The values of the "resourcetext" and "resourcetooltip" properties of a
// layout; empty (and ok false) when the file is not well formed.
QSet<QString> LayoutKeys(const QString& path, bool* ok);

// "Language_text" of every entry of a "Language.config".
QSet<QString> LanguageConfigKeys(const QString& path, bool* ok);

// Whether a string literal of the code has the shape of a language key:
// "message_text_<n>", "<name>_text", "<Name>Text", "Phone_type_<name>".
bool LooksLikeKey(const QString& literal);

// The key-shaped string literals of every .cpp and .h below folder.
QSet<QString> CodeKeys(const QString& folder);

// The keys of used that table lacks, sorted.
QStringList MissingKeys(const QSet<QString>& used, const LanguageTextTable& table);

} // namespace SkinFiles
