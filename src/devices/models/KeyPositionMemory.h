#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

// The key positions a product's factory-like key table gave, kept in the
// kind's data folder ("KeyPositions.json") for the connections whose table
// no longer shows them: {"KeyCount": n, "Positions": [p0, p1, ...]}, -1 for
// a key the product does not have.
class KeyPositionMemory {
public:
    static constexpr const char* kFileName = "KeyPositions.json";

    explicit KeyPositionMemory(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    // The positions kept for a product of keyCount keys and `logicalKeys`
    // logical keys; empty when none are kept (or the file is not such a list).
    std::vector<int> Load(size_t keyCount, size_t logicalKeys) const;
    // A failure to store is told through FileNotices.
    void Store(size_t keyCount, const std::vector<int>& positions) const;

private:
    std::filesystem::path m_folder;
};
