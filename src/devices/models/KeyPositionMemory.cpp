/*
 * Reads and writes the kept key positions as a small JSON file in the folder given at
 * construction. Load accepts the file only when its KeyCount and its list length match the
 * caller's values. Store writes whatever positions it is given.
 */
#include "devices/models/KeyPositionMemory.h"

#include "profiles/JsonAccess.h"
#include "profiles/JsonFile.h"

namespace {

// A few hundred positions; anything larger is not this file.
constexpr size_t kMaxBytes = 64 * 1024;

} // namespace

std::vector<int> KeyPositionMemory::Load(size_t keyCount, size_t logicalKeys) const
{
    // A file that cannot be read or that exceeds 64 KiB gives an empty list, the same result as no
    // positions kept.
    const FileReadResult read = ReadFileChecked(m_folder / kFileName, kMaxBytes);
    if (!read.Ok())
        return {};
    const Json::Value doc = ParseJsonText(read.text);
    const Json::Value& list = JsonMember(doc, "Positions");
    const Json::Value& count = JsonMember(doc, "KeyCount");
    // isInt64 before asInt64: a larger number would throw.
    if (!count.isInt64() || count.asInt64() != static_cast<Json::Int64>(keyCount) || !list.isArray()
        || list.size() != logicalKeys)
        return {};
    std::vector<int> positions;
    for (const Json::Value& at : list) {
        // An entry that is not an integer, or that falls outside 0..keyCount-1, becomes -1. The
        // list keeps its length and the other entries are still used.
        const bool valid = at.isInt64() && at.asInt64() >= 0 && at.asInt64() < static_cast<Json::Int64>(keyCount);
        positions.push_back(valid ? static_cast<int>(at.asInt64()) : -1);
    }
    return positions;
}

void KeyPositionMemory::Store(size_t keyCount, const std::vector<int>& positions) const
{
    Json::Value doc(Json::objectValue);
    doc["KeyCount"] = static_cast<Json::UInt>(keyCount);
    Json::Value& list = doc["Positions"] = Json::Value(Json::arrayValue);
    for (int at : positions)
        list.append(at);
    StoreJsonFile(m_folder / kFileName, doc);
}
