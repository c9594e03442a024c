// make-surround-hrir SOFA_FILE OUT_WAV [RATE]: writes the impulse responses of
// the surround graph's loudspeaker directions, read from a SOFA set of
// head-related impulse responses, as one 16-channel 32-bit float WAV file
// (left and right ear per loudspeaker, in SurroundGraph::kChannels order).
#include "SurroundGraph.h"

#include <mysofa.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEars = 2;
constexpr double kPi = 3.14159265358979323846;
// The distance the responses were measured at matters less than the
// direction; the lookup takes the nearest measured point.
constexpr float kRadius = 1.4f;

struct SofaCloser {
    void operator()(MYSOFA_EASY* easy) const { mysofa_close(easy); }
};

template <typename T>
void Put(std::ofstream& out, T value)
{
    // WAV is little-endian, as the machines this builds on are.
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// A WAVE_FORMAT_EXTENSIBLE file of IEEE float samples, frames interleaved.
bool WriteWav(const std::string& path, int rate, int channels, const std::vector<float>& frames)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<uint32_t>(frames.size() * sizeof(float));
    const uint16_t blockAlign = static_cast<uint16_t>(channels * sizeof(float));
    out.write("RIFF", 4);
    Put<uint32_t>(out, 4 + 8 + 40 + 8 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put<uint32_t>(out, 40);
    Put<uint16_t>(out, 0xFFFE);
    Put<uint16_t>(out, static_cast<uint16_t>(channels));
    Put<uint32_t>(out, static_cast<uint32_t>(rate));
    Put<uint32_t>(out, static_cast<uint32_t>(rate) * blockAlign);
    Put<uint16_t>(out, blockAlign);
    Put<uint16_t>(out, 32);
    Put<uint16_t>(out, 22);
    Put<uint16_t>(out, 32);
    Put<uint32_t>(out, 0);  // no loudspeaker positions: the channels are responses
    // KSDATAFORMAT_SUBTYPE_IEEE_FLOAT
    const uint8_t subtype[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.write(reinterpret_cast<const char*>(subtype), sizeof subtype);
    out.write("data", 4);
    Put<uint32_t>(out, dataBytes);
    out.write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(dataBytes));
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s SOFA_FILE OUT_WAV [RATE]\n", argv[0]);
        return 2;
    }
    const int rate = argc == 4 ? std::atoi(argv[3]) : 48000;
    if (rate < 8000 || rate > 192000) {
        std::fprintf(stderr, "%s: the rate %s is out of range\n", argv[0], argv[3]);
        return 2;
    }
    int length = 0;
    int error = 0;
    const std::unique_ptr<MYSOFA_EASY, SofaCloser> sofa(
        mysofa_open(argv[1], static_cast<float>(rate), &length, &error));
    if (!sofa || error != MYSOFA_OK || length <= 0) {
        std::fprintf(stderr, "%s: cannot read %s (libmysofa error %d)\n", argv[0], argv[1], error);
        return 1;
    }

    const auto& speakers = SurroundGraph::kChannels;
    const int channels = static_cast<int>(speakers.size()) * kEars;
    std::vector<std::vector<float>> responses;
    size_t frames = 0;
    for (const auto& speaker : speakers) {
        const double azimuth = speaker.azimuth * kPi / 180.0;
        std::vector<float> left(static_cast<size_t>(length));
        std::vector<float> right(static_cast<size_t>(length));
        float delays[kEars] = {0.0f, 0.0f};
        mysofa_getfilter_float(sofa.get(), kRadius * static_cast<float>(std::cos(azimuth)),
                               kRadius * static_cast<float>(std::sin(azimuth)), 0.0f, left.data(), right.data(),
                               &delays[0], &delays[1]);
        // Sets that keep the delay apart from the response get it back as leading silence.
        for (int ear = 0; ear < kEars; ++ear) {
            std::vector<float>& response = ear == 0 ? left : right;
            const auto lead = static_cast<size_t>(std::lround(std::max(0.0f, delays[ear]) * static_cast<float>(rate)));
            response.insert(response.begin(), lead, 0.0f);
            frames = std::max(frames, response.size());
            responses.push_back(std::move(response));
        }
    }
    std::vector<float> interleaved(frames * static_cast<size_t>(channels), 0.0f);
    for (size_t c = 0; c < responses.size(); ++c)
        for (size_t n = 0; n < responses[c].size(); ++n)
            interleaved[n * static_cast<size_t>(channels) + c] = responses[c][n];
    if (!WriteWav(argv[2], rate, channels, interleaved)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
