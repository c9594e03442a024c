/*
 * Loads the voice changer's filter chain on the headset's microphone and keeps the chosen voice
 * between loads. Enable(true) builds the graph with the current voice. SetVoice on a loaded chain
 * sends that voice's controls to its input node instead of reloading the graph.
 */
#include "PipeWireVoiceChanger.h"

PipeWireVoiceChanger::PipeWireVoiceChanger(std::shared_ptr<PipeWireConnection> connection,
                                           PipeWireConnection::Target microphone,
                                           std::optional<VoiceChangerGraph::Plugins> plugins)
    : m_connection(std::move(connection)), m_microphone(std::move(microphone)), m_plugins(std::move(plugins))
{
}

PipeWireVoiceChanger::~PipeWireVoiceChanger() = default;

bool PipeWireVoiceChanger::Enable(bool on)
{
    if (!on) {
        m_filter.reset();
        return true;
    }
    if (m_filter)
        return true;
    if (!m_plugins)
        return false;
    const auto microphone = m_connection->FindNode("Audio/Source", m_microphone);
    if (!microphone)
        return false;
    m_filter = m_connection->LoadFilterChain(VoiceChangerGraph::ModuleArguments(*m_plugins, m_voice, *microphone),
                                             VoiceChangerGraph::kInputName);
    return m_filter != nullptr;
}

bool PipeWireVoiceChanger::Enabled() const { return m_filter && m_filter->Alive(); }

bool PipeWireVoiceChanger::SetVoice(int voice)
{
    if (voice < 0 || voice >= kVoices)
        return false;
    // The voice is stored before the plugin check, so a later Enable uses it even when this call
    // returns false.
    m_voice = voice;
    if (!m_plugins)
        return false;
    // With no chain loaded there is nothing to update, and Enable builds the graph with the stored
    // voice.
    return !m_filter || m_filter->SetControls(VoiceChangerGraph::Controls(voice));
}
