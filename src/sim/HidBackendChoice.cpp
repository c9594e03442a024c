/*
 * Builds either the sysfs hidraw backend or the emulator from the options and hands out whichever
 * was made through Backend. Start must run first. Finish saves the emulator's memories when a
 * state file was named. Every failure in Start leaves no emulator or control server behind.
 */
#include "sim/HidBackendChoice.h"

#include "hid/SysfsHidBackend.h"
#include "platform/DebugLog.h"
#include "platform/FileNotices.h"
#include "sim/SimControlServer.h"
#include "sim/SimHidBackend.h"
#include "sim/SimLinkOptions.h"

#include <filesystem>

HidBackendChoice::HidBackendChoice(Options options) : m_options(std::move(options)) {}

HidBackendChoice::~HidBackendChoice() = default;

bool HidBackendChoice::Start(std::string* error)
{
    if (m_options.simulate.empty()) {
        if (!m_options.simControl.empty()) {
            if (error)
                *error = "--sim-control acts on emulated products; give it with --simulate or --demo.";
            return false;
        }
        m_real = std::make_unique<SysfsHidBackend>();
        return true;
    }
    auto kinds = SimHidBackend::ParseKinds(m_options.simulate, error);
    if (!kinds)
        return false;
    m_sim = std::make_unique<SimHidBackend>(*kinds);
    m_sim->SetSpontaneousInput(m_options.simInput);
    // Every product kind gets the trace switch, the latency and the faults, not only the kinds
    // named in simulate.
    for (SimProductKind kind : kAllSimProductKinds) {
        // Only tests read the report trace; a long-running program would just fill its rings.
        m_sim->Product(kind).Trace().SetEnabled(false);
        SimFaultPlan& faults = m_sim->Product(kind).Faults();
        if (m_options.simLatencyMs > 0)
            faults.Add(SimLinkOptions::LatencyFault(m_options.simLatencyMs));
        for (const SimFault& fault : m_options.simFaults)
            faults.Add(fault);
    }
    std::error_code ec;
    // A state file that does not exist yet is not an error: the emulator starts with fresh
    // memories, and Finish can write the file later.
    if (!m_options.simState.empty() && std::filesystem::exists(m_options.simState, ec) && !LoadState(error)) {
        m_sim.reset();
        return false;
    }
    if (m_options.simControl.empty())
        return true;
    m_control = std::make_unique<SimControlServer>(*m_sim);
    if (!m_control->Start(m_options.simControl, error)) {
        m_control.reset();
        m_sim.reset();
        return false;
    }
    return true;
}

bool HidBackendChoice::LoadState(std::string* error)
{
    std::string keptAs;
    const bool loaded = m_options.setAsideDamagedState ? m_sim->LoadStateOrSetAside(m_options.simState, &keptAs, error)
                                                       : m_sim->LoadState(m_options.simState, error);
    if (!loaded)
        return false;
    // When the damaged file was kept aside under another name, Start still succeeds. The reason
    // left in *error is logged, and the user is told through FileNotices.
    if (!keptAs.empty()) {
        if (error)
            DebugOutput(*error);
        FileNotice notice;
        notice.kind = FileNotice::Kind::EmulatorStateReset;
        notice.file = m_options.simState;
        notice.keptAs = keptAs;
        FileNotices::Instance().Record(notice);
    }
    return true;
}

bool HidBackendChoice::Finish(std::string* error)
{
    if (!m_sim || m_options.simState.empty())
        return true;
    return m_sim->SaveState(m_options.simState, error);
}

HidBackend& HidBackendChoice::Backend()
{
    if (m_sim)
        return *m_sim;
    return *m_real;
}

std::string HidBackendChoice::ViolationReport() const
{
    if (!m_sim || m_sim->TotalViolations() == 0)
        return {};
    return "emulator: protocol violations: " + m_sim->DescribeViolations();
}
