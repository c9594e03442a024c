/*
 * Finds each logical key's position in a key table. Remembered positions are taken first; then
 * each remaining key claims the first untaken position that holds its factory triple. It also
 * reports whether every factory triple appears exactly once.
 */
#include "devices/memory/KeyPositions.h"

#include <algorithm>

namespace {

bool Holds(std::span<const uint8_t> table, size_t position, const KeyPositions::Triple& triple)
{
    // The caller keeps position below count, so the read stays inside the table.
    return std::equal(triple.begin(), triple.end(), table.begin() + static_cast<std::ptrdiff_t>(position * 3));
}

size_t Occurrences(std::span<const uint8_t> table, size_t count, const KeyPositions::Triple& triple)
{
    size_t found = 0;
    for (size_t p = 0; p < count; ++p)
        found += Holds(table, p, triple) ? 1 : 0;
    return found;
}

} // namespace

KeyPositions::Located KeyPositions::Locate(std::span<const uint8_t> table, size_t keyCount,
                                           std::span<const std::optional<Triple>> factory,
                                           std::span<const int> remembered)
{
    // Bounds every scan to whole triples within the table; a trailing partial triple is ignored.
    const size_t count = std::min(keyCount, table.size() / 3);
    Located located;
    located.positions.assign(factory.size(), kAbsent);
    std::vector<bool> taken(count, false);
    const auto place = [&](size_t key, size_t position) {
        located.positions[key] = static_cast<int>(position);
        taken[position] = true;
    };

    // An empty table is never a factory layout. Below, a triple found twice or not at all clears
    // the flag; keys without a triple do not count.
    located.factoryLayout = count > 0;
    for (size_t k = 0; k < factory.size(); ++k)
        if (factory[k])
            located.factoryLayout = located.factoryLayout && Occurrences(table, count, *factory[k]) == 1;

    // What an earlier factory-like table showed holds; a file that lists a
    // position twice or beyond the table gives nothing for those keys.
    if (remembered.size() == factory.size())
        for (size_t k = 0; k < factory.size(); ++k) {
            // A remembered list of the wrong length is ignored entirely. Keys with no factory
            // triple are never placed, even when remembered. A later key that repeats a taken
            // position falls through to the triple search below.
            const int at = remembered[k];
            if (factory[k] && at >= 0 && static_cast<size_t>(at) < count && !taken[static_cast<size_t>(at)])
                place(k, static_cast<size_t>(at));
        }
    for (size_t k = 0; k < factory.size(); ++k) {
        if (!factory[k] || located.positions[k] != kAbsent)
            continue;
        // Keys with the same triple take matches in table order: triple at positions 2 and 7, keys
        // 3 and 9 get 2 and 7.
        for (size_t p = 0; p < count; ++p)
            if (!taken[p] && Holds(table, p, *factory[k])) {
                place(k, p);
                break;
            }
    }
    return located;
}
