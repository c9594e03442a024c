#include "devices/memory/KeyPositions.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Triple = KeyPositions::Triple;
constexpr int kNone = KeyPositions::kAbsent;

// Four logical keys; the product keeps the last two the other way round.
const std::vector<std::optional<Triple>> kFactory = {
    Triple{0x10, 0x01, 0x00}, Triple{0x10, 0x02, 0x00}, Triple{0x10, 0x10, 0x00}, Triple{0x10, 0x08, 0x00}};
const Triple kA = {0x10, 0x01, 0x00}, kB = {0x10, 0x02, 0x00}, kFwd = {0x10, 0x10, 0x00}, kBack = {0x10, 0x08, 0x00};
const Triple kN = {0x20, 0x00, 0x11}, kO = {0x20, 0x00, 0x12};

std::vector<uint8_t> Table(const std::vector<Triple>& positions)
{
    std::vector<uint8_t> bytes;
    for (const Triple& t : positions)
        bytes.insert(bytes.end(), t.begin(), t.end());
    return bytes;
}

struct LocateCase {
    const char* name;
    std::vector<Triple> table;
    std::vector<int> remembered;
    std::vector<int> expected;
    bool factoryLayout;
};

class Locate : public ::testing::TestWithParam<LocateCase> {};

TEST_P(Locate, FindsEachKey)
{
    const LocateCase& c = GetParam();
    const std::vector<uint8_t> table = Table(c.table);
    const KeyPositions::Located located = KeyPositions::Locate(table, c.table.size(), kFactory, c.remembered);
    EXPECT_EQ(located.positions, c.expected);
    EXPECT_EQ(located.factoryLayout, c.factoryLayout);
}

const LocateCase kCases[] = {
    {"FactoryTable", {kA, kB, kBack, kFwd}, {}, {0, 1, 3, 2}, true},
    // Forward and back swapped by an earlier write look like a factory table: what was kept holds.
    {"SwappedKeysKeptPositionsHold", {kA, kB, kFwd, kBack}, {0, 1, 3, 2}, {0, 1, 3, 2}, true},
    {"ChangedKeysKeptPositionsHold", {kA, kN, kO, kFwd}, {0, 1, 3, 2}, {0, 1, 3, 2}, false},
    // Nothing kept: a changed key is not known.
    {"ChangedKeysWithoutKeptPositionsAreAbsent", {kA, kB, kN, kFwd}, {}, {0, 1, 3, kNone}, false},
    // A kept list naming a position twice, or one the table does not have: those keys are looked for.
    {"DamagedKeptPositions", {kA, kB, kBack, kFwd}, {0, 0, 9, 2}, {0, 1, 3, 2}, true},
};

INSTANTIATE_TEST_SUITE_P(KeyPositions, Locate, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LocateCase>& p) { return std::string(p.param.name); });

} // namespace
