#include "devices/discovery/MusicBandFeed.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokUSBDevice.h"

#include <optional>

void MusicBandFeed::Feed(std::span<const int32_t> packet)
{
    const std::optional<AudioBandStatistics::Bands> bands = m_statistics.Feed(packet);
    if (!bands || !m_keyboard)
        return;
    if (m_delivering.exchange(true))
        return;
    m_keyboard->Tell([this, bands = *bands](CVarnokUSBDevice& model) {
        model.FeedAudioSpectrum(reinterpret_cast<const uint8_t*>(bands.data()), AudioBandStatistics::kLevel);
        m_deliveries.fetch_add(1);
        m_delivering.store(false);
    });
}
