#pragma once

#include <array>
#include <filesystem>
#include <string>

// The arguments of PipeWire's filter-chain module for the virtual surround:
// an eight-channel sink (7.1) whose channels each go through two convolvers,
// one per ear, with the head-related impulse response of its loudspeaker's
// direction; the two ears' sums go to the headset's sink as stereo.
//
// The impulse responses are one WAV file of 16 channels: for each input
// channel in kChannels order, the left ear's response, then the right ear's.
struct SurroundGraph {
    static constexpr const char* kSinkName = "gaming-headset-surround";
    static constexpr const char* kDescription = "Gaming headset 7.1 surround";
    // The file beside the library.
    static constexpr const char* kResponseFile = "headset-surround-hrir.wav";

    struct Speaker {
        const char* channel;
        // Degrees, counter-clockwise from straight ahead (90 is the left).
        double azimuth;
    };
    // The loudspeakers of 7.1 as the sink's channels order them; the LFE
    // channel is heard from the front centre.
    static constexpr std::array<Speaker, 8> kChannels{{{"FL", 30.0},
                                                      {"FR", -30.0},
                                                      {"FC", 0.0},
                                                      {"LFE", 0.0},
                                                      {"RL", 150.0},
                                                      {"RR", -150.0},
                                                      {"SL", 90.0},
                                                      {"SR", -90.0}}};

    static std::string ModuleArguments(const std::filesystem::path& responses, const std::string& targetName);
};
