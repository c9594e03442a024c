#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One selectable language of "Language.config".
struct LanguageEntry {
    QString name;  // "Language_name", handed to the skin context
    QString file;  // "Language_file", the skin's language text file
    QString text;  // "Language_text", a language key shown in the language list
    std::optional<int32_t> id;  // "Language_ID"; none when missing or not a 32-bit integer
};

// "Language.config" in the shipped DefaultData folder:
//   {"Language": [{"Language_name": ..., "Language_file": ..., "Language_ID": 1033, "Language_text": ...}]}
// The file comes from outside the program: a missing, oversized or malformed
// file reads as no languages; an entry that is not an object keeps its place
// (indices are positions) with empty fields, and a member of the wrong type
// reads as empty.
namespace LanguageConfig {

inline constexpr qint64 kMaxFileBytes = 256 * 1024;

// "<DefaultData>/Language.config".
QString DefaultPath();

std::vector<LanguageEntry> Read(const QString& path);
std::vector<LanguageEntry> Parse(const QByteArray& bytes);

// The position of the first entry with that id; 0 when none has it.
int IndexOfId(const std::vector<LanguageEntry>& entries, int32_t id);

} // namespace LanguageConfig
