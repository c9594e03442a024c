/*
 * Keeps a cached pad profile block behind a mutex. Read fetches the active profile's block and
 * turns its effect code and speed into profile values. Refresh overwrites the lighting bytes from
 * a record. Wire converts the cache back for the device and Write sends it. m_read records that
 * the cache came from the device until Forget.
 */
#include "devices/memory/PadProfileBlock.h"

#include "devices/memory/DeviceRanges.h"
#include "devices/memory/DeviceSpeed.h"
#include "hid/CommandChannel.h"
#include "hid/CommandSet.h"

#include <algorithm>

int PadProfileBlock::Read(CommandChannel& channel, const LightValueList& values)
{
    // The preview hold is released whatever the outcome of the read.
    channel.SetPreviewHold(false);
    if (!channel.IsOpen())
        return -1;
    CommandSet commands(channel);
    uint8_t number = 0;
    // Offset 0 holds the active profile number; profile 2's block is then read at 2 × kReadStride.
    if (commands.CMD_READ_PARAMS(&number, 1, 0) != kResultOk)
        return -1;
    std::array<uint8_t, kReadSize> block{};
    if (commands.CMD_READ_PARAMS(block.data(), block.size(), static_cast<uint16_t>(number * kReadStride))
        != kResultOk)
        return -1;
    // Byte 0 is replaced by the profile number; only the first kSize bytes of the read are kept.
    block[0] = number;
    block[1] = values.IndexOf(block[1]);
    block[3] = SpeedFromDevice(block[3]);
    // The lock is taken only after the device reads; on any failed read the cache and m_read stay
    // as they were.
    std::lock_guard lock(m_mutex);
    std::copy_n(block.begin(), kSize, m_bytes.begin());
    m_read = true;
    return number;
}

bool PadProfileBlock::ReadFromProduct() const
{
    std::lock_guard lock(m_mutex);
    return m_read;
}

void PadProfileBlock::Forget()
{
    std::lock_guard lock(m_mutex);
    m_read = false;
}

void PadProfileBlock::Refresh(const LightInfoRecord& info)
{
    std::lock_guard lock(m_mutex);
    m_bytes[1] = info.selectItem;
    m_bytes[2] = info.light;
    // Stored unclamped; Wire limits the values. Byte 4 is left as it was.
    m_bytes[3] = info.speed;
    m_bytes[5] = info.multiColor;
    m_bytes[6] = info.red;
    m_bytes[7] = info.green;
    m_bytes[8] = info.blue;
}

PadProfileBlock::Bytes PadProfileBlock::Wire(const LightValueList& values) const
{
    // Conversion works on a copy, so the cache keeps profile values; for example speed 1 goes out
    // as 3.
    Bytes wire = Stored();
    wire[1] = values.CodeOf(wire[1]);
    wire[2] = DeviceRanges::Light(wire[2]);
    wire[3] = SpeedToDevice(wire[3]);
    wire[5] = DeviceRanges::Flag(wire[5]);
    return wire;
}

int PadProfileBlock::Write(CommandChannel& channel, const LightValueList& values, int profile) const
{
    const Bytes wire = Wire(values);
    // Returns 0 when the channel is closed, otherwise 1. The offset uses kWriteStride, not the
    // read stride.
    if (!channel.IsOpen())
        return 0;
    CommandSet commands(channel);
    commands.CMD_CONFIG_BEGIN();
    commands.CMD_WRITE_PARAMS(wire.data(), wire.size(), static_cast<uint16_t>(profile * kWriteStride));
    commands.CMD_CONFIG_END(1);
    return 1;
}

PadProfileBlock::Bytes PadProfileBlock::Stored() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

uint8_t PadProfileBlock::EffectIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes[1];
}

uint8_t PadProfileBlock::Speed() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes[3];
}
