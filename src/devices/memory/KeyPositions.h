#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Where each logical key of a product sits in its key table (3 bytes per
// position). A table straight from the factory shows every key by its factory
// function. Once a key was given another function, its position no longer
// shows which key it is: the positions a factory-like table gave are
// remembered (by the caller) and stand for the keys a later table hides.
class KeyPositions {
public:
    using Triple = std::array<uint8_t, 3>;
    static constexpr int kAbsent = -1;

    struct Located {
        // By logical key: the table position, or kAbsent.
        std::vector<int> positions;
        // Every key with a factory function was found exactly once by it:
        // the table is as the factory laid it out, worth remembering.
        bool factoryLayout = false;
    };

    // table: the first keyCount positions are the product's keys.
    // factory: by logical key, its factory function; none for a place that
    // has no key. remembered: positions an earlier factory-like table gave
    // (by logical key, kAbsent where unknown; empty when none).
    //
    // The remembered positions hold; the keys still unplaced are looked for
    // by their factory function among the positions left (the first one). A
    // key found nowhere is absent: the product has no such key, or it was
    // changed before its position could be remembered.
    static Located Locate(std::span<const uint8_t> table, size_t keyCount,
                          std::span<const std::optional<Triple>> factory, std::span<const int> remembered);
};
