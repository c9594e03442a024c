/*
 * Builds command reports and runs them through a CommandChannel, turning each device command into
 * one or more exchanges. Send frames one report, holds the command's lock if it has one, and turns
 * an echoed reply's status byte into a result. Transfer splits a longer buffer into chunk-sized
 * reports at rising addresses and stops at the first failure. Lighting frames take their own path
 * through QuickExchange, on the cable only. The pause before the end of configuration is a
 * function that SetPause can swap; the constructor installs a real sleep.
 */
#include "hid/CommandSet.h"

#include "hid/CommandChannel.h"
#include "hid/ReportFrame.h"
#include "platform/DebugLog.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace ReportFrame;

// The report is zeroed first, so unused header and data bytes are zero before the checksum is
// stored. The length is cast to one byte, and only the low 16 bits of the address are kept:
// 0x12345 goes out as 0x2345. At most kMaxData bytes are copied.
void BuildReport(uint8_t* report, uint8_t code, size_t length, uint32_t address, const uint8_t* data)
{
    std::memset(report, 0, kSize);
    report[kReportIdOffset] = kReportId;
    report[kCommandOffset] = code;
    report[kLengthOffset] = static_cast<uint8_t>(length);
    WriteLe16(report + kAddressOffset, static_cast<uint16_t>(address & 0xFFFF));
    if (data != nullptr && length > 0)
        std::memcpy(report + kDataOffset, data, std::min(length, kMaxData));
    StoreChecksum(report);
}

// Called only on a reply that echoed the command. A failed or rejected status becomes its own
// code, and any other status byte counts as success.
int StatusResult(const uint8_t* reply)
{
    if (reply[kStatusOffset] == kStatusFailed)
        return kResultStatusFailed;
    if (reply[kStatusOffset] == kStatusRejected)
        return kResultStatusRejected;
    return kResultOk;
}

} // namespace

CommandSet::CommandSet(CommandChannel& channel) : m_channel(channel)
{
    SetPause({});
}

void CommandSet::SetPause(Pause pause)
{
    // An empty Pause falls back to sleeping for real, so m_pause is always callable; the
    // constructor relies on this by passing an empty one.
    m_pause = pause ? std::move(pause) : Pause([](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); });
}

// Lock::None yields null, so Send runs the exchange without a command-level lock and relies on the
// channel's exchange lock alone.
std::mutex* CommandSet::LockFor(Lock lock)
{
    switch (lock) {
    case Lock::Command:
        return &m_channel.CommandLock();
    case Lock::Lighting:
        return &m_channel.LightingLock();
    case Lock::None:
        break;
    }
    return nullptr;
}

size_t CommandSet::ChannelChunk() const
{
    const size_t chunk = m_channel.ChunkSize();
    // A chunk of zero would keep Transfer's offset from ever advancing, so it falls back to 24;
    // larger values are capped at one report's data room.
    return chunk == 0 ? 24 : std::min(chunk, kMaxData);
}

int CommandSet::Send(uint8_t code, size_t length, uint32_t address, const uint8_t* data, Lock lock, uint8_t* reply)
{
    uint8_t report[kSize];
    BuildReport(report, code, length, address, data);
    // Zeroed so that a failed or short read leaves zeros rather than bytes of an earlier reply.
    std::memset(reply, 0, kSize);
    size_t got = 0;
    int result = kResultNoReply;
    if (std::mutex* mutex = LockFor(lock)) {
        std::lock_guard guard(*mutex);
        result = m_channel.Exchange(report, kSize, reply, kSize, got);
    } else {
        result = m_channel.Exchange(report, kSize, reply, kSize, got);
    }
    // A transport failure is returned unchanged; only an echoed reply has its status byte read.
    return result == kResultOk ? StatusResult(reply) : result;
}

int CommandSet::Transfer(const Chunking& how, size_t total, const uint8_t* source, uint8_t* destination)
{
    uint8_t reply[kSize];
    // Example: total 100 with chunk 24 sends 24, 24, 24, 24 and 4 bytes at base, base+24, …
    // base+96. A total of zero sends nothing and returns success, which is how callers with a null
    // buffer skip the transfer.
    for (size_t offset = 0; offset < total; offset += how.chunk) {
        const size_t length = std::min(how.chunk, total - offset);
        const int result = Send(how.code, length, how.base + static_cast<uint32_t>(offset),
                                source ? source + offset : nullptr, how.lock, reply);
        if (result != kResultOk)
            return result;
        if (destination)
            std::memcpy(destination + offset, reply + kDataOffset, length);
    }
    return kResultOk;
}

int CommandSet::CMD_CONFIG_BEGIN()
{
    uint8_t reply[kSize];
    return Send(kCmdConfigBegin, 0, 0, nullptr, Lock::Command, reply);
}

int CommandSet::CMD_CONFIG_END(int /*unused*/)
{
    // The pause comes before the end command and is taken outside the command lock.
    m_pause(kConfigEndDelay);
    uint8_t reply[kSize];
    return Send(kCmdConfigEnd, 0, 0, nullptr, Lock::Command, reply);
}

int CommandSet::CMD_LIGHT_CONTROL()
{
    uint8_t reply[kSize];
    return Send(kCmdLightControl, 0, 0, nullptr, Lock::Command, reply);
}

int CommandSet::CMD_READ_INFO(uint8_t* destination)
{
    uint8_t info[kInfoSize];
    // Reads into a local buffer and copies only after every chunk succeeded, so destination is
    // left untouched on failure.
    const int result = Transfer({kCmdReadInfo, Lock::Command, 0, ChannelChunk()}, kInfoSize, nullptr, info);
    if (result == kResultOk && destination)
        std::memcpy(destination, info, kInfoSize);
    return result;
}

int CommandSet::CMD_READ_PARAMS(uint8_t* destination, size_t length, uint16_t base)
{
    return Transfer({kCmdReadParams, Lock::Command, base, ChannelChunk()}, destination ? length : 0, nullptr,
                    destination);
}

int CommandSet::CMD_WRITE_PARAMS(const uint8_t* source, size_t length, uint16_t base)
{
    return Transfer({kCmdWriteParams, Lock::Command, base, ChannelChunk()}, source ? length : 0, source, nullptr);
}

int CommandSet::CMD_READ_KEYMAP(uint8_t* destination)
{
    return Transfer({kCmdReadKeymap, Lock::Command, 0, ChannelChunk()}, destination ? m_channel.BlockSize() : 0,
                    nullptr, destination);
}

int CommandSet::CMD_WRITE_KEYMAP(const uint8_t* source, unsigned page)
{
    // Any page but 0 is refused before a report is sent.
    if (page != 0)
        return kResultInvalidPage;
    return Transfer({kCmdWriteKeymap, Lock::Command, page * kKeymapPageSize, ChannelChunk()},
                    source ? m_channel.BlockSize() : 0, source, nullptr);
}

int CommandSet::CMD_WRITE_KEY_COLORS(const uint8_t* source, size_t length, unsigned page, unsigned stride)
{
    return Transfer({kCmdWriteKeyColors, Lock::Lighting, page * stride, ChannelChunk()}, source ? length : 0,
                    source, nullptr);
}

int CommandSet::CMD_LIGHT_FRAME(const uint8_t* source, size_t length, size_t at)
{
    // A null source sends nothing and counts as success.
    if (source == nullptr)
        return kResultOk;
    const size_t chunk = ChannelChunk();
    uint8_t report[kSize];
    uint8_t reply[kSize];
    for (size_t offset = 0; offset < length; offset += chunk) {
        // While a regular exchange is busy, or the link is wireless, the chunk is skipped rather
        // than retried, so only part of a frame may be sent.
        if (m_channel.IsBusy()) {
            DebugOutput("放弃灯光数据");
            continue;
        }
        if (m_channel.IsWireless())
            continue;
        const size_t n = std::min(chunk, length - offset);
        BuildReport(report, kCmdLightFrame, n, static_cast<uint32_t>(at + offset), source + offset);
        std::memset(reply, 0, kSize);
        size_t got = 0;
        int result = kResultNoReply;
        {
            std::lock_guard guard(m_channel.LightingLock());
            result = m_channel.QuickExchange(report, kSize, reply, kSize, got);
        }
        if (result == kResultOk)
            result = StatusResult(reply);
        if (result != kResultOk)
            return result;
    }
    return kResultOk;
}

int CommandSet::CMD_WRITE_MACROS(const uint8_t* source, size_t length)
{
    return Transfer({kCmdWriteMacros, Lock::Command, 0, ChannelChunk()}, source ? length : 0, source, nullptr);
}

int CommandSet::CMD_WRITE_SHOOT(const uint8_t* source, size_t length)
{
    // Uses full kMaxData chunks whatever the link mode, and holds no command lock.
    return Transfer({kCmdWriteShoot, Lock::None, 0, kMaxData}, source ? length : 0, source, nullptr);
}

int CommandSet::CMD_READ_POWER(uint8_t* destination, size_t length, uint16_t address)
{
    // The length is capped at one report's data, since this is a single exchange.
    const size_t n = std::min(length, kMaxData);
    uint8_t reply[kSize];
    const int result = Send(kCmdReadPower, n, address, nullptr, Lock::Command, reply);
    if (result == kResultOk && destination)
        std::memcpy(destination, reply + kDataOffset, n);
    return result;
}

int CommandSet::CMD_READ_LED_MAP(uint8_t* destination)
{
    // The length is a third of the block size, by integer division: 512 gives 170 bytes.
    return Transfer({kCmdReadLedMap, Lock::Command, 0, ChannelChunk()},
                    destination ? m_channel.BlockSize() / 3u : 0, nullptr, destination);
}

bool CommandSet::CMD_LINK_STATUS()
{
    // By cable the link always counts as up. Through the receiver it counts as up only when the
    // exchange succeeds and the first data byte is 0xFF.
    if (!m_channel.IsWireless())
        return true;
    uint8_t reply[kSize];
    return Send(kCmdLinkStatus, 0, 0, nullptr, Lock::Command, reply) == kResultOk && reply[kDataOffset] == 0xFF;
}
