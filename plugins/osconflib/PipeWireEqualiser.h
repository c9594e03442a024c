#pragma once

#include "HeadsetEqualiser.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

// The equaliser as a PipeWire filter-chain sink ("Gaming headset EQ") whose
// output goes to the headset's sink. The filter runs in this process (the
// library loads PipeWire's filter-chain module into its own context), its
// gains change through the node's "params" while it plays.
//
// Every wait on the sound server has a time limit.
class PipeWireEqualiser final : public HeadsetEqualiser {
public:
    // Where the headset's sink is: the node called sinkName when it is not
    // empty, else the ALSA sink of the card number.
    struct Target {
        std::string sinkName;
        std::optional<int> card;
    };

    // Connected to the sound server, or nothing when none answers in time.
    static std::unique_ptr<PipeWireEqualiser> Connect(Target target);
    ~PipeWireEqualiser() override;

    PipeWireEqualiser(const PipeWireEqualiser&) = delete;
    PipeWireEqualiser& operator=(const PipeWireEqualiser&) = delete;

    bool Enable(bool on) override;
    bool Enabled() const override;
    bool SetGain(int band, double db) override;
    std::optional<double> Gain(int band) const override;

    struct Impl;

private:
    explicit PipeWireEqualiser(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};
