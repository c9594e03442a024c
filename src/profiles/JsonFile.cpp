/*
 * Whole-file helpers: reads go through ReadFileChecked under a 64 MiB cap and log their result
 * code, writes go through ReplaceFileContents and report to FileNotices, and time-stamp names
 * label new files.
 */
#include "profiles/JsonFile.h"

#include "platform/AtomicFile.h"

#include "platform/DebugLog.h"
#include "platform/FileNotices.h"

#include <json/reader.h>
#include <json/writer.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

namespace {

// Far above any document of this system; a larger file is treated as unreadable.
constexpr size_t kMaxFileSize = 64 * 1024 * 1024;

void ReportOpenResult(int error)
{
    char line[64];
    // This is logged for every read, 0 included; snprintf cuts the line to the 64-byte buffer.
    std::snprintf(line, sizeof line, "readjsonFile 错误吗：：%d\n", error);
    DebugOutput(line);
}

} // namespace

std::string ReadFileText(const std::filesystem::path& path)
{
    FileReadResult read = ReadFileChecked(path, kMaxFileSize);
    ReportOpenResult(read.error);
    // Every failure yields empty text, as does an empty file, so callers cannot tell the two
    // apart.
    return read.Ok() ? std::move(read.text) : std::string();
}

Json::Value ReadJsonFile(const std::filesystem::path& path)
{
    const std::string text = ReadFileText(path);
    // Empty text skips parsing: the path goes to the debug log and the result is null.
    if (text.empty()) {
        DebugOutput(path.string());
        return Json::Value();
    }
    return ParseJsonText(text);
}

FileWriteResult StoreFileTextChecked(const std::filesystem::path& path, const std::string& bytes)
{
    FileWriteResult result{path, ReplaceFileContents(path, bytes)};
    // Only a success is reported here, which clears an earlier failure of the file; a failure
    // stays in the result for the caller.
    if (result.Ok())
        FileNotices::Instance().Saved(path);
    return result;
}

FileWriteResult StoreJsonFileChecked(const std::filesystem::path& path, const Json::Value& value)
{
    return StoreFileTextChecked(path, StyledJsonText(value));
}

bool StoreFileText(const std::filesystem::path& path, const std::string& bytes)
{
    const int error = ReplaceFileContents(path, bytes);
    // SaveOutcome gets the error either way, 0 on success.
    FileNotices::Instance().SaveOutcome(path, error);
    return error == 0;
}

bool StoreJsonFile(const std::filesystem::path& path, const Json::Value& value)
{
    return StoreFileText(path, StyledJsonText(value));
}

std::string MakeTimeStampName()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Milliseconds since the epoch modulo 1000 give the part after the last whole second. tm_mon
    // counts from 0 and tm_year from 1900, hence the additions below.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local {};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

std::string MakeUniqueTimeStampName(const std::function<bool(const std::string&)>& taken)
{
    std::string name = MakeTimeStampName();
    // Bounded: a fresh millisecond comes within a few tries.
    for (int attempt = 0; attempt < 1000 && taken(name); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        name = MakeTimeStampName();
    }
    return name;
}
