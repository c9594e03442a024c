#pragma once

#include "HeadsetVoiceChanger.h"
#include "PipeWireConnection.h"
#include "VoiceChangerGraph.h"

#include <memory>
#include <optional>

// The voice changer as a PipeWire filter-chain source ("Gaming headset voice
// changer") that records the headset's microphone. A new voice moves the
// graph's controls while it plays.
class PipeWireVoiceChanger final : public HeadsetVoiceChanger {
public:
    // Without plugins it keeps the voice but cannot play.
    PipeWireVoiceChanger(std::shared_ptr<PipeWireConnection> connection, PipeWireConnection::Target microphone,
                         std::optional<VoiceChangerGraph::Plugins> plugins);
    ~PipeWireVoiceChanger() override;

    PipeWireVoiceChanger(const PipeWireVoiceChanger&) = delete;
    PipeWireVoiceChanger& operator=(const PipeWireVoiceChanger&) = delete;

    bool Available() const override { return m_plugins.has_value(); }
    bool Enable(bool on) override;
    bool Enabled() const override;
    bool SetVoice(int voice) override;
    int CurrentVoice() const override { return m_voice; }

private:
    std::shared_ptr<PipeWireConnection> m_connection;
    PipeWireConnection::Target m_microphone;
    std::optional<VoiceChangerGraph::Plugins> m_plugins;
    int m_voice = kMan;
    std::unique_ptr<FilterChain> m_filter;
};
