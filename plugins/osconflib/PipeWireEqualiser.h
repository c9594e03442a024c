#pragma once

#include "HeadsetEqualiser.h"
#include "PipeWireConnection.h"

#include <array>
#include <memory>

class FilterChain;

// The equaliser as a PipeWire filter-chain sink ("Gaming headset EQ") whose
// output goes to the headset's sink. Its gains change through the node's
// "params" while it plays.
class PipeWireEqualiser final : public HeadsetEqualiser {
public:
    PipeWireEqualiser(std::shared_ptr<PipeWireConnection> connection, PipeWireConnection::Target headset);
    ~PipeWireEqualiser() override;

    PipeWireEqualiser(const PipeWireEqualiser&) = delete;
    PipeWireEqualiser& operator=(const PipeWireEqualiser&) = delete;

    bool Enable(bool on) override;
    bool Enabled() const override;
    bool SetGain(int band, double db) override;
    std::optional<double> Gain(int band) const override;

private:
    std::shared_ptr<PipeWireConnection> m_connection;
    PipeWireConnection::Target m_headset;
    std::array<double, kBands> m_gains{};
    std::unique_ptr<FilterChain> m_filter;
};
