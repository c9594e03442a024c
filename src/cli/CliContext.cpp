/*
 * Holds the options and output streams that commands use, along with a HidBackendChoice built from
 * the simulator options. It also keeps the process-wide command list. Start and Finish pass
 * through to the backend and print any error to the error stream, and when tracing is on, Finish
 * prints the violation report first. ParseCliNumber is the number parser shared by the commands'
 * arguments.
 */
#include "cli/CliContext.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ostream>

CliContext::CliContext(CliOptions options, std::ostream& out, std::ostream& err)
    : m_options(std::move(options)),
      m_out(out),
      m_err(err),
      m_backend(HidBackendChoice::Options{m_options.simulate, m_options.simState, m_options.simInput,
                                          m_options.simLatencyMs, m_options.simFaults, false})
{
}

CliContext::~CliContext() = default;

bool CliContext::Start()
{
    std::string error;
    if (!m_backend.Start(&error)) {
        m_err << error << '\n';
        return false;
    }
    return true;
}

bool CliContext::Finish()
{
    if (m_options.trace)
        if (const std::string report = m_backend.ViolationReport(); !report.empty())
            m_err << report << '\n';
    std::string error;
    if (!m_backend.Finish(&error)) {
        m_err << error << '\n';
        return false;
    }
    return true;
}

HidBackend& CliContext::Backend() { return m_backend.Backend(); }

SimHidBackend* CliContext::Simulator() { return m_backend.Simulator(); }

namespace {
std::vector<CliCommand>& Registry()
{
    // A function-local static is created on first use, so registrars in other files' static
    // initialisers can add to it in any initialisation order.
    static std::vector<CliCommand> commands;
    return commands;
}
} // namespace

CliCommandRegistrar::CliCommandRegistrar(std::string name, std::string usage, CliCommandFn run)
{
    Registry().push_back({std::move(name), std::move(usage), std::move(run)});
}

const std::vector<CliCommand>& RegisteredCliCommands() { return Registry(); }

bool ParseCliNumber(const std::string& text, int64_t min, int64_t max, int64_t& value)
{
    if (text.empty())
        return false;
    // Hex needs at least one digit after the prefix, so "0x" on its own is parsed as decimal and
    // fails at the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.c_str() + (hex ? 2 : 0);
    // strtoll would accept a leading space or sign, so they are rejected here first; "-5" fails
    // even when min is negative.
    if (*begin == '\0' || *begin == '-' || *begin == '+' || *begin == ' ')
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(begin, &end, hex ? 16 : 10);
    // Rejects overflow, trailing characters (as in "12a") and values outside [min, max]. On
    // failure, value is left untouched.
    if (errno == ERANGE || *end != '\0' || v < min || v > max)
        return false;
    value = v;
    return true;
}
