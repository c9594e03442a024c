/*
 * Loads and drops the virtual surround's filter chain on demand. Enable(true) finds the headset's
 * Audio/Sink node and loads a chain built from the impulse-response file, and Enable(false)
 * destroys it. Enabled also needs the loaded chain to still be alive.
 */
#include "PipeWireSurround.h"

#include "SurroundGraph.h"

PipeWireSurround::PipeWireSurround(std::shared_ptr<PipeWireConnection> connection, PipeWireConnection::Target headset,
                                   std::optional<std::filesystem::path> responses)
    : m_connection(std::move(connection)), m_headset(std::move(headset)), m_responses(std::move(responses))
{
}

PipeWireSurround::~PipeWireSurround() = default;

bool PipeWireSurround::Enable(bool on)
{
    if (!on) {
        m_filter.reset();
        return true;
    }
    // A chain already loaded is kept, so enabling twice does not load a second one.
    if (m_filter)
        return true;
    if (!m_responses)
        return false;
    const auto sink = m_connection->FindNode("Audio/Sink", m_headset);
    if (!sink)
        return false;
    m_filter = m_connection->LoadFilterChain(SurroundGraph::ModuleArguments(*m_responses, *sink),
                                             SurroundGraph::kSinkName);
    return m_filter != nullptr;
}

bool PipeWireSurround::Enabled() const { return m_filter && m_filter->Alive(); }
