#include "hid/CommandChannel.h"

#include "hid/ReportDump.h"
#include "platform/DebugLog.h"

#include <algorithm>
#include <cstring>

CommandChannel::CommandChannel() = default;

CommandChannel::CommandChannel(HidBackend& backend) : m_cable(backend), m_receiver(backend) {}

CommandChannel::~CommandChannel()
{
    m_busy.store(0);
    m_receiver.Close();
    m_cable.Close();
}

void CommandChannel::SetMode(int mode)
{
    const bool wireless = mode == kChannelWireless;
    m_wireless.store(wireless ? 1 : 0);
    m_chunkSize.store(wireless ? 24 : 56);
}

bool CommandChannel::SetBlockSize(unsigned size)
{
    if (size > kMaxBlockSize)
        return false;
    m_blockSize.store(static_cast<uint16_t>(size));
    return true;
}

ExchangeTimeLimits CommandChannel::TimeLimits() const
{
    return {m_cableLimitMs.load(), m_wirelessLimitMs.load()};
}

void CommandChannel::SetTimeLimits(ExchangeTimeLimits limits)
{
    m_cableLimitMs.store(limits.cableMs);
    m_wirelessLimitMs.store(limits.wirelessMs);
}

bool CommandChannel::Echoes(const uint8_t* command, const uint8_t* reply, size_t replyLength)
{
    using namespace ReportFrame;
    if (replyLength < kStatusOffset)
        return false;
    return std::memcmp(command + kCommandOffset, reply + kCommandOffset, kStatusOffset - kCommandOffset) == 0;
}

bool CommandChannel::Send(HidInterface& link, const uint8_t* report, uint32_t limitMs)
{
    // hidraw keeps at most 64 reports per open file and drops new ones when
    // full. This file is read only during an exchange, so the input of the
    // node's other collections (mouse movement, key presses) piles up between
    // exchanges; with that and any late reply read out, the reply has room
    // and nothing older can be taken for it. Not while another exchange
    // waits for its reply: that reply may be queued already.
    if (m_awaitingReplies == 0)
        link.DiscardInput();
    size_t put = 0;
    const bool written = link.Write(report, ReportFrame::kSize, put, limitMs);
    if (written)
        ++m_awaitingReplies;
    return written;
}

void CommandChannel::Frame(const uint8_t* command, size_t length, uint8_t* out)
{
    const size_t n = command ? std::min(length, ReportFrame::kSize) : 0;
    if (n)
        std::memcpy(out, command, n);
    std::memset(out + n, 0, ReportFrame::kSize - n);
}

int CommandChannel::Exchange(const uint8_t* command, size_t commandLength, uint8_t* reply, size_t replyLength,
                             size_t& bytesRead)
{
    m_busy.store(1);
    bytesRead = 0;
    int result = kResultNoReply;
    if (!IsOpen() || reply == nullptr || replyLength == 0) {
        m_busy.store(0);
        return result;
    }
    uint8_t report[ReportFrame::kSize];
    Frame(command, commandLength, report);
    const bool debug = DebugOutputEnabled();
    if (debug)
        ReportDump::Write("命令", report);

    const bool wireless = IsWireless();
    HidInterface& link = wireless ? m_receiver : m_cable;
    const uint32_t limit = wireless ? m_wirelessLimitMs.load() : m_cableLimitMs.load();
    bool written = false;
    {
        std::lock_guard lock(m_exchangeLock);
        written = Send(link, report, limit);
    }
    if (!written) {
        m_busy.store(0);
        return kResultWriteFailed;
    }
    {
        std::lock_guard lock(m_exchangeLock);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!link.Read(reply, replyLength, bytesRead, limit)) {
                result = kResultNoReply;
                continue;
            }
            // A late reply to an earlier command can carry the same code.
            if (Echoes(report, reply, replyLength)) {
                result = kResultOk;
                break;
            }
            if (wireless && replyLength > ReportFrame::kCommandOffset
                && reply[ReportFrame::kCommandOffset] == ReportFrame::kUnreachable) {
                result = kResultUnreachable;
                break;
            }
            // Not the reply to this command: handed over, but not as one.
            result = kResultNoReply;
        }
        --m_awaitingReplies;
    }
    if (debug) {
        Frame(reply, replyLength, report);
        ReportDump::Write("返回", report);
    }
    m_busy.store(0);
    return result;
}

int CommandChannel::QuickExchange(const uint8_t* command, size_t commandLength, uint8_t* reply,
                                  size_t replyLength, size_t& bytesRead)
{
    bytesRead = 0;
    if (!IsOpen() || reply == nullptr || replyLength == 0)
        return kResultNoReply;
    uint8_t report[ReportFrame::kSize];
    Frame(command, commandLength, report);
    const uint32_t limit = m_cableLimitMs.load();
    bool written = false;
    {
        std::lock_guard lock(m_exchangeLock);
        written = Send(m_cable, report, limit);
    }
    if (!written)
        return kResultWriteFailed;
    std::lock_guard lock(m_exchangeLock);
    const bool read = m_cable.Read(reply, replyLength, bytesRead, limit);
    --m_awaitingReplies;
    return read ? kResultOk : kResultNoReply;
}
