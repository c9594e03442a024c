#pragma once

#include "sim/SimFaultPlan.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HidBackend;
class SimHidBackend;

// The HID backend a program runs on: the real hidraw devices, or the emulator
// with a list of plugged products, its memories optionally kept in a state
// file between runs. Shared by the command-line tool and the desktop program.
class HidBackendChoice {
public:
    struct Options {
        std::string simulate;   // comma list of emulated products; empty: the real devices
        std::string simState;   // emulator state file; empty: none
        uint32_t simInput = 0;  // spontaneous input of every emulated product, reports per second
        uint32_t simLatencyMs = 0;     // every emulated reply this late
        std::vector<SimFault> simFaults;  // armed on every emulated product
        // A damaged state file is moved aside and the emulator starts with
        // fresh memories (told through FileNotices) instead of refusing to start.
        bool setAsideDamagedState = false;
    };

    explicit HidBackendChoice(Options options);
    ~HidBackendChoice();
    HidBackendChoice(const HidBackendChoice&) = delete;
    HidBackendChoice& operator=(const HidBackendChoice&) = delete;

    // Makes the backend; false with a user-readable *error when the product
    // list or an existing state file is unusable.
    bool Start(std::string* error);
    // Saves the emulator state where a state file was named; false with *error.
    bool Finish(std::string* error);

    HidBackend& Backend();
    // The emulator, or nullptr on the real devices.
    SimHidBackend* Simulator() { return m_sim.get(); }
    // "emulator: protocol violations: ..." when the emulator counted any, else "".
    std::string ViolationReport() const;

private:
    Options m_options;
    std::unique_ptr<SimHidBackend> m_sim;
    std::unique_ptr<HidBackend> m_real;
};
