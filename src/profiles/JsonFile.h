#pragma once

#include "platform/JsonText.h"
#include "platform/ReadFileChecked.h"

#include <json/value.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Whole-file helpers for every JSON document of the profiles, the profile
// list, the macro store and the shoot files.

// The file's bytes; empty when it is missing, not a regular file, too large or
// cannot be read completely.
std::string ReadFileText(const std::filesystem::path& path);

// The parsed file as ParseJsonText reads it; null when the text is empty or does not parse.
Json::Value ReadJsonFile(const std::filesystem::path& path);

// What a store of a whole file came to.
struct FileWriteResult {
    std::filesystem::path file;
    int error = 0;  // errno of the step that failed; 0: stored
    bool Ok() const { return error == 0; }
    explicit operator bool() const { return Ok(); }
};

// The stores replace the file with the bytes: they go to a temporary file in
// the same folder, which is flushed to disk and renamed over the old file, so
// a crash or a full disk in the middle leaves the previous file whole, and a
// failure leaves the old file untouched. JSON goes in styled form
// (three-space indentation, members in key order) with a final line break.
//
// The checked stores leave telling the user to the caller, who can say what
// was not done; a success clears an earlier failure of the file in FileNotices.
FileWriteResult StoreFileTextChecked(const std::filesystem::path& path, const std::string& bytes);
FileWriteResult StoreJsonFileChecked(const std::filesystem::path& path, const Json::Value& value);

// The stores of saves nobody waits for: a failure goes to FileNotices, which
// tells the user once per file until a save of it succeeds again.
bool StoreFileText(const std::filesystem::path& path, const std::string& bytes);
bool StoreJsonFile(const std::filesystem::path& path, const Json::Value& value);

// Local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year to millisecond).
std::string MakeTimeStampName();

// A time stamp name that the predicate does not report as taken; two items
// made within one millisecond would otherwise share a file.
std::string MakeUniqueTimeStampName(const std::function<bool(const std::string&)>& taken);
