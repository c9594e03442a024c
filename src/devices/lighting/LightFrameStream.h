#pragma once

#include "devices/lighting/LightReportMemory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// The light frames a keyboard is fed while it shows a host-streamed effect.
// The keyboard keeps what it was sent until it is sent something else, so a
// frame goes out at most every kFrameMs (the pace at which an animation looks
// smooth), and of a frame only the pieces that differ from what the keyboard
// took last; all of it again every LightReportMemory::kRefreshMs and at the
// start of a stream. A piece that was not taken goes out with the next frame.
class LightFrameStream {
public:
    static constexpr uint64_t kFrameMs = 30;
    // A piece is one report through the cable.
    static constexpr size_t kPiece = 56;
    static constexpr size_t kMaxFrame = 512;

    // Sends `length` bytes of the frame from offset `at`; true when the keyboard took them.
    using Send = std::function<bool(const uint8_t* bytes, size_t length, size_t at)>;

    // What is due of `frame` at nowMs; false when a piece was not taken.
    bool Paint(std::span<const uint8_t> frame, uint64_t nowMs, const Send& send);
    // The next frame goes out whole (a new stream, a reconnected keyboard).
    void Forget();

private:
    static constexpr size_t kPieces = (kMaxFrame + kPiece - 1) / kPiece;
    LightReportMemory m_sent{kPieces};
    std::optional<uint64_t> m_lastFrame;
};
