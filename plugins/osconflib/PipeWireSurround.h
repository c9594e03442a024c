#pragma once

#include "HeadsetSurround.h"
#include "PipeWireConnection.h"

#include <filesystem>
#include <memory>
#include <optional>

// The virtual surround as a PipeWire filter-chain sink ("Gaming headset 7.1
// surround") whose binaural output goes to the headset's sink.
class PipeWireSurround final : public HeadsetSurround {
public:
    // Without the impulse responses it cannot play.
    PipeWireSurround(std::shared_ptr<PipeWireConnection> connection, PipeWireConnection::Target headset,
                     std::optional<std::filesystem::path> responses);
    ~PipeWireSurround() override;

    PipeWireSurround(const PipeWireSurround&) = delete;
    PipeWireSurround& operator=(const PipeWireSurround&) = delete;

    bool Available() const override { return m_responses.has_value(); }
    bool Enable(bool on) override;
    bool Enabled() const override;

private:
    std::shared_ptr<PipeWireConnection> m_connection;
    PipeWireConnection::Target m_headset;
    std::optional<std::filesystem::path> m_responses;
    std::unique_ptr<FilterChain> m_filter;
};
