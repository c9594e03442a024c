/*
 * Turns capture packets into keyboard deliveries: the statistics decide which packets yield bands,
 * and the m_delivering flag lets only one delivery wait on the keyboard's worker, so bands
 * arriving while one is pending are dropped, not queued.
 */
#include "devices/discovery/MusicBandFeed.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokUSBDevice.h"

#include <optional>

void MusicBandFeed::SetMix(const std::array<uint8_t, 3>& levels)
{
    // Packs the three levels into one atomic word so that Feed reads a whole mix at once; e.g.
    // {0x12, 0x34, 0x56} is stored as 0x123456.
    m_mix.store(static_cast<uint32_t>(levels[0]) << 16 | static_cast<uint32_t>(levels[1]) << 8 | levels[2]);
}

void MusicBandFeed::Feed(std::span<const int32_t> packet)
{
    const std::optional<AudioBandStatistics::Bands> bands = m_statistics.Feed(packet);
    if (!bands || !m_keyboard)
        return;
    // exchange returns the old value, and true means a delivery is still pending; the flag is
    // cleared only inside the posted work, once the model has taken the bands.
    if (m_delivering.exchange(true))
        return;
    const uint32_t mix = m_mix.load();
    const std::array<uint8_t, 3> levels{static_cast<uint8_t>(mix >> 16), static_cast<uint8_t>(mix >> 8),
                                        static_cast<uint8_t>(mix)};
    m_keyboard->Tell([this, bands = *bands, levels](CVarnokUSBDevice& model) {
        model.SetMusicMix(levels);
        model.FeedAudioSpectrum(reinterpret_cast<const uint8_t*>(bands.data()), AudioBandStatistics::kLevel);
        m_deliveries.fetch_add(1);
        m_delivering.store(false);
    });
}
