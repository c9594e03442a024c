#pragma once

#include "sdkserver/SdkController.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A client packet read into what it asks for. Indexes are still as the client
// sent them: SdkRequestCheck holds them against the controllers.
struct SdkRequest {
    struct ControllerCount {};
    struct ControllerData {
        std::optional<uint32_t> version;  // none: a version 0 client
    };
    struct ProtocolVersion {
        uint32_t clientVersion = 0;
    };
    struct ClientName {
        std::string name;
    };
    struct Rescan {};
    struct ProfileList {};
    struct Profile {
        enum class Action { Save, Load, Delete };
        Action action = Action::Load;
        std::string name;
    };
    struct PluginList {};
    struct ResizeZone {
        int32_t zone = 0;
        int32_t size = 0;
    };
    // Segment edits: read and left alone (the products' layouts are fixed).
    struct Segments {
        uint32_t id = 0;
    };
    struct UpdateLeds {
        std::vector<SdkColor> colors;
    };
    struct UpdateZoneLeds {
        uint32_t zone = 0;
        std::vector<SdkColor> colors;
    };
    struct UpdateSingleLed {
        int32_t led = 0;
        SdkColor color = 0;
    };
    struct SetCustomMode {};
    struct UpdateMode {
        int32_t mode = 0;
        SdkMode settings;
        bool save = false;            // SAVEMODE
        bool withBrightness = false;  // the block carried brightness (version 3 on)
    };
    // An id this server does not know: its data was read past.
    struct Unknown {
        uint32_t id = 0;
    };

    using Body = std::variant<ControllerCount, ControllerData, ProtocolVersion, ClientName, Rescan, ProfileList,
                              Profile, PluginList, ResizeZone, Segments, UpdateLeds, UpdateZoneLeds,
                              UpdateSingleLed, SetCustomMode, UpdateMode, Unknown>;

    uint32_t index = 0;  // the header's controller index
    Body body;
};
