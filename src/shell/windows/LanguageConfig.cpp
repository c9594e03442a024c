/*
 * Reads "Language.config" into a list of LanguageEntry, one per element of its "Language" array.
 * Read caps the file size and hands the bytes to Parse. Parse keeps every array element at its
 * position, so indices match the file even where an element is malformed. IndexOfId turns a saved
 * language id back into such a position.
 */
#include "shell/windows/LanguageConfig.h"

#include "platform/JsonText.h"
#include "platform/ProgramFiles.h"
#include "ui/BoundedRead.h"

#include <QDir>

#include <json/value.h>

#include <limits>

namespace LanguageConfig {

namespace {

QString TextMember(const Json::Value& entry, const char* key)
{
    // Reading a missing member of a const value yields a null value, and any non-string value
    // gives an empty text.
    const Json::Value& value = entry[key];
    return value.isString() ? QString::fromStdString(value.asString()) : QString();
}

std::optional<int32_t> IdMember(const Json::Value& entry)
{
    const Json::Value& value = entry["Language_ID"];
    // For example, 1033 is read as an int. A value such as 4294967295 fits only as unsigned, and
    // its bits give -1.
    if (value.isInt())
        return value.asInt();
    // A value stored as unsigned 32 bits keeps its bits.
    if (value.isUInt())
        return static_cast<int32_t>(value.asUInt());
    return std::nullopt;
}

} // namespace

QString DefaultPath()
{
    return QDir(QString::fromStdString(ProgramFiles::DataFolder("DefaultData").string()))
        .filePath(QStringLiteral("Language.config"));
}

std::vector<LanguageEntry> Read(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadAtMost(path, kMaxFileBytes);
    return bytes ? Parse(*bytes) : std::vector<LanguageEntry>{};
}

std::vector<LanguageEntry> Parse(const QByteArray& bytes)
{
    // Any parse failure leaves a non-object root, which gives no entries.
    const Json::Value root = ParseJsonText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!root.isObject())
        return {};
    const Json::Value& list = root["Language"];
    if (!list.isArray())
        return {};
    std::vector<LanguageEntry> entries;
    for (const Json::Value& entry : list) {
        if (!entry.isObject()) {
            // A non-object element becomes an empty entry so later positions are unchanged.
            entries.emplace_back();
            continue;
        }
        entries.push_back(LanguageEntry{TextMember(entry, "Language_name"), TextMember(entry, "Language_file"),
                                        TextMember(entry, "Language_text"), IdMember(entry)});
    }
    return entries;
}

int IndexOfId(const std::vector<LanguageEntry>& entries, int32_t id)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == id)
            return static_cast<int>(i);
    }
    // Falls back to the first position; an empty list also gives 0, though no entry exists there.
    return 0;
}

} // namespace LanguageConfig
