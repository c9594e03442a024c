#pragma once

#include "profiles/LightRecords.h"

#include <cstdint>
#include <optional>

// What a product's lighting becomes after a run of lighting changes: the
// user's LightInfo (the profile's), a game's effect shown over it, and
// whether the synchronised lighting holds the preview. Changes edit it in
// their order; the model writes the result once.
struct LightingTarget {
    LightInfoRecord user{};
    std::optional<uint8_t> passing;
    bool held = false;
    // `user` is stored in the profile and saved.
    bool userChanged = false;
    // Anything to write at all.
    bool changed = false;
    // `user` goes into the profile in memory only: the file keeps the
    // lighting it had until a later save (another program's change).
    bool unsaved = false;
};
