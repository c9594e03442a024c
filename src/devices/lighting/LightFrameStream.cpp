#include "devices/lighting/LightFrameStream.h"

#include <algorithm>

// Returns true while throttled, since nothing was refused. A frame is cut to kMaxFrame and sent in
// kPiece-byte pieces; a 130-byte frame goes as 56, 56 and 18 bytes at offsets 0, 56 and 112.
bool LightFrameStream::Paint(std::span<const uint8_t> frame, uint64_t nowMs, const Send& send)
{
    if (m_lastFrame && nowMs - *m_lastFrame < kFrameMs)
        return true;
    m_lastFrame = nowMs;
    m_sent.BeginPaint(nowMs);
    const size_t length = std::min(frame.size(), kMaxFrame);
    bool taken = true;
    for (size_t at = 0, index = 0; at < length; at += kPiece, ++index) {
        const std::span<const uint8_t> piece = frame.subspan(at, std::min(kPiece, length - at));
        if (!m_sent.Due(index, piece))
            continue;
        // Without a sender the piece counts as not taken, so it is due again next frame.
        const bool ok = send && send(piece.data(), piece.size(), at);
        m_sent.Written(index, piece, ok);
        taken = taken && ok;
    }
    return taken;
}

void LightFrameStream::Forget()
{
    m_sent.Forget();
    m_lastFrame.reset();
}
