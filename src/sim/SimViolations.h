#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// What a host did against the protocol, as a product sees it.
enum class SimViolation {
    BadChecksum,          // the checksum field is not the sum of bytes 3..63 (status 0xFE)
    ChunkTooLong,         // more data bytes than the link carries (status 0xFE)
    UnknownCommand,       // a command this product does not have (status 0xFF)
    WriteOutsideSession,  // a memory write without CMD_CONFIG_BEGIN before it (status 0xFF)
    OutOfRange,           // an address range outside the addressed area (status 0xFF)
};

constexpr size_t kSimViolationKinds = 5;

// Counts of protocol violations of one product. Thread-safe.
class SimViolations {
public:
    void Count(SimViolation violation);
    uint32_t Of(SimViolation violation) const;
    uint32_t Total() const;
    void Clear();

    // "bad checksum 2, write outside session 1", or "none".
    std::string Describe() const;

private:
    std::array<std::atomic<uint32_t>, kSimViolationKinds> m_counts{};
};
