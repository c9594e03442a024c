/*
 * Fills the keyboard's per-key positions and LED numbers, either from its own key table by
 * locating factory triples or from positions found elsewhere. Assign clears first, so every key
 * not given a position ends up kAbsent in both arrays.
 */
#include "devices/memory/KeyboardKeyMap.h"

#include <algorithm>
#include <optional>

void KeyboardKeyMap::Clear()
{
    m_positions.fill(kAbsent);
    m_leds.fill(kAbsent);
}

void KeyboardKeyMap::Build(std::span<const uint8_t> keyTable, std::span<const uint8_t> ledTable, size_t keys)
{
    std::array<std::optional<KeyPositions::Triple>, KeyboardLayout::kLogicalKeys> factory;
    for (size_t j = 0; j < factory.size(); ++j)
        if (const KeyboardLayout::Triple triple = KeyboardLayout::FactoryKey(j); !KeyboardLayout::IsNoKey(triple))
            factory[j] = triple;
    // Capping at 255 keeps every found position in 0..254, within a byte and distinct from
    // kAbsent.
    const size_t positions = std::min({keys, keyTable.size() / 3, static_cast<size_t>(kAbsent)});
    // No remembered positions here, only the factory triples.
    Assign(KeyPositions::Locate(keyTable, positions, factory, {}).positions, ledTable);
}

void KeyboardKeyMap::Assign(std::span<const int> positions, std::span<const uint8_t> ledTable)
{
    Clear();
    for (size_t j = 0; j < m_positions.size() && j < positions.size(); ++j) {
        const int p = positions[j];
        if (p < 0 || p >= kAbsent)
            continue;
        m_positions[j] = static_cast<uint8_t>(p);
        // A position past the LED table keeps the position but gets no LED.
        m_leds[j] = static_cast<size_t>(p) < ledTable.size() ? ledTable[static_cast<size_t>(p)] : kAbsent;
    }
}
