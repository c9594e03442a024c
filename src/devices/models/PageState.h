#pragma once

#include "hid/DeviceKind.h"
#include "profiles/LightRecords.h"
#include "profiles/ProfileRecords.h"
#include "profiles/UserLightEffects.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBasicProfiledata;

// What a device page shows, as its model holds it: taken on the model's worker
// when its work is done and handed to the page, which reads only this (never
// the model, which the worker may be changing meanwhile).
struct PageState {
    DeviceKind kind = DeviceKind::None;
    // Whether the product is attached (its command channel open).
    bool connected = false;

    // The kind's profiles as the profile bar lists them, and the one in use.
    std::vector<std::wstring> profileNames;
    int selectedProfile = -1;
    std::wstring profileId;

    int functionPage = 1;
    // The profile the product reports active (mouse and keyboard).
    int activeProfile = 0;

    LightInfoRecord light;
    // The user's LightInfo: `light` with the profile's effect while a game's effect is shown.
    LightInfoRecord userLight;
    // The effect names ("LightName" language keys) by effect index.
    std::vector<std::string> lightNames;

    // The key list of the profile (mouse and keyboard) and the names of the
    // kind's macros, by macro index.
    std::vector<KeyEntry> keys;
    std::vector<std::wstring> macroNames;
    // How many keys of `keys` hold a function applied in the editor and not
    // yet written to the product (nor saved in the profile).
    int pendingKeys = 0;

    // A copy of the profile in memory, of the kind's class, for the editors'
    // typed reads; saving it writes nothing. Null for kinds without profiles.
    std::shared_ptr<CBasicProfiledata> profile;
    // The profile block last read from the product, as "name value" pairs.
    std::vector<std::pair<std::string, int>> block;

    // The identifiers of the kind's macros ("Guid"), by macro index.
    std::vector<std::string> macroIds;
    // Whether each effect of lightNames is offered (its "visible" flag).
    std::vector<uint8_t> lightVisible;
    // The names ("LightName" language keys) of the model's light zones.
    std::vector<std::string> lightAreas;
    // The user's own effects, by effect index from lightNames.size() on.
    std::vector<UserLightEffect> userEffects;
    // Whether the product can show them (a mouse keeps to its own effects).
    bool userEffectsPlayable = false;
    // Mouse: the DPI steps of its information block (DpiScale).
    int dpiStep = 0;
    int dpiMinimum = 0;
    int sensorCode = 0;
    // Headset: whether the equaliser plays in front of the headset (else it
    // is kept in the profile only), and the voice changer and surround likewise.
    bool equaliserPlays = false;
    bool voiceChangerPlays = false;
    bool surroundPlays = false;
    // The voice changer's plugins are not installed (the page says which).
    bool voiceChangerNeedsPlugins = false;
    // The ten band values on view (the current curve, saved or not).
    std::vector<int32_t> equaliserBands;
};
