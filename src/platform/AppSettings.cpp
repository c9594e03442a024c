/*
 * Holds the settings as one JSON object in m_root. Load replaces it from the file, the accessors
 * read and change it in memory, and Save writes all of it back atomically.
 */
#include "platform/AppSettings.h"

#include "platform/AtomicFile.h"
#include "platform/FileNotices.h"
#include "platform/JsonText.h"
#include "platform/ReadFileChecked.h"
#include "platform/UserFolders.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdlib>
#include <exception>
#include <system_error>

std::filesystem::path AppSettings::DefaultPath()
{
    return UserFolders::ConfigFolder() / "settings.json";
}

AppSettings::AppSettings(std::filesystem::path path) : m_path(std::move(path)) {}

bool AppSettings::Load()
{
    // Reset first, so every failing path below leaves no settings.
    m_root = Json::Value(Json::objectValue);
    const FileReadResult read = ReadFileChecked(m_path, kMaxFileBytes);
    if (read.Missing())
        return true;
    if (!read.Ok())
        return false;
    // Whatever ParseJsonText returns must be an object; anything else is refused as damaged.
    Json::Value root = ParseJsonText(read.text);
    if (!root.isObject())
        return false;
    m_root = std::move(root);
    return true;
}

bool AppSettings::Save() const
{
    std::error_code ec;
    // A failed folder creation is ignored here; the write below then fails and reports it.
    if (!m_path.parent_path().empty())
        std::filesystem::create_directories(m_path.parent_path(), ec);
    const int error = ReplaceFileContents(m_path, StyledJsonText(m_root));
    // Every outcome goes to FileNotices, success included.
    FileNotices::Instance().SaveOutcome(m_path, error);
    return error == 0;
}

void AppSettings::ReportDamaged() const
{
    FileNotices::Instance().SaveFailed(m_path, FileNotice::kDamagedFile);
}

std::string AppSettings::Text(const char* key) const
{
    // jsoncpp's const operator[] gives a null value for a missing key without adding it.
    const Json::Value& value = m_root[key];
    return value.isString() ? value.asString() : std::string();
}

void AppSettings::SetText(const char* key, const std::string& value)
{
    m_root[key] = value;
}

void AppSettings::Remove(const char* key)
{
    m_root.removeMember(key);
}

const Json::Value& AppSettings::Value(const char* key) const
{
    static const Json::Value null;
    // find leaves m_root unchanged, and the static null outlives the returned reference.
    const Json::Value* value = m_root.find(key, key + std::char_traits<char>::length(key));
    return value ? *value : null;
}

void AppSettings::SetValue(const char* key, Json::Value value)
{
    m_root[key] = std::move(value);
}
