/*
 * Turns the headset equaliser on by loading a filter chain in front of the headset's sink, and off
 * by dropping it. Band gains are kept here, so they survive while the equaliser is off and seed
 * the next chain.
 */
#include "PipeWireEqualiser.h"

#include "EqualiserGraph.h"

PipeWireEqualiser::PipeWireEqualiser(std::shared_ptr<PipeWireConnection> connection,
                                     PipeWireConnection::Target headset)
    : m_connection(std::move(connection)), m_headset(std::move(headset))
{
}

PipeWireEqualiser::~PipeWireEqualiser() = default;

bool PipeWireEqualiser::Enable(bool on)
{
    // Disabling unloads the chain and always succeeds.
    if (!on) {
        m_filter.reset();
        return true;
    }
    if (m_filter)
        return true;
    const auto sink = m_connection->FindNode("Audio/Sink", m_headset);
    if (!sink)
        return false;
    // The stored gains go into the module arguments, so a new chain starts with them.
    m_filter = m_connection->LoadFilterChain(EqualiserGraph::ModuleArguments(m_gains, *sink), EqualiserGraph::kSinkName);
    return m_filter != nullptr;
}

bool PipeWireEqualiser::Enabled() const { return m_filter && m_filter->Alive(); }

bool PipeWireEqualiser::SetGain(int band, double db)
{
    if (band < 0 || band >= kBands)
        return false;
    // The limited gain is what gets stored, so Gain reads back what the chain was given.
    const double gain = EqualiserGraph::LimitGain(db);
    m_gains[static_cast<size_t>(band)] = gain;
    // While off, only the stored gain changes and the call succeeds.
    return !m_filter || m_filter->SetControls({{EqualiserGraph::GainControl(band), static_cast<float>(gain)}});
}

std::optional<double> PipeWireEqualiser::Gain(int band) const
{
    if (band < 0 || band >= kBands)
        return std::nullopt;
    return m_gains[static_cast<size_t>(band)];
}
