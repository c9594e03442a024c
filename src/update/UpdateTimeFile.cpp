/*
 * Keeps the last update time as a date in a small JSON file in the data folder, shaped
 * {"updatelasttime": {"value": date}}. Read returns an empty string for any unreadable or
 * misshapen file, and ReadOrCreate treats that empty string as "no date" and stores today's.
 * WriteToday and Write replace the whole file with a fresh document.
 */
#include "update/UpdateTimeFile.h"

#include "platform/AtomicFile.h"
#include "platform/JsonText.h"
#include "platform/ReadFileChecked.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <cstddef>

UpdateTimeFile::UpdateTimeFile(std::filesystem::path dataFolder) : m_path(std::move(dataFolder) / "updatetime.config") {}

std::string UpdateTimeFile::Read() const
{
    // A date in a small JSON document; anything much larger is not that file.
    constexpr size_t kMaxFileBytes = 64 * 1024;
    const FileReadResult read = ReadFileChecked(m_path, kMaxFileBytes);
    // A missing, unreadable or oversized file gives an empty date.
    if (!read.Ok())
        return {};
    const Json::Value root = ParseJsonText(read.text);
    if (!root.isObject())
        return {};
    const Json::Value& last = root["updatelasttime"];
    if (!last.isObject() || !last["value"].isString())
        return {};
    return last["value"].asString();
}

std::string UpdateTimeFile::ReadOrCreate() const
{
    std::string date = Read();
    if (date.empty()) {
        // The result of Write is ignored, so today's date is returned even when it could not be
        // stored.
        date = FormatDate(std::time(nullptr));
        Write(date);
    }
    return date;
}

bool UpdateTimeFile::WriteToday() const
{
    return Write(FormatDate(std::time(nullptr)));
}

bool UpdateTimeFile::Write(const std::string& date) const
{
    Json::Value root(Json::objectValue);
    root["updatelasttime"]["value"] = date;
    return WriteFileAtomicallyCreatingFolder(m_path, StyledJsonText(root));
}

std::string UpdateTimeFile::FormatDate(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Month and day are not
    // zero-padded, so single-digit values print as one digit.
    return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" + std::to_string(local.tm_mday);
}
