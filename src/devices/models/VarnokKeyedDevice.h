#pragma once

#include "devices/memory/KeyTableImage.h"
#include "devices/models/VarnokUSBDevice.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// What the mouse and the keyboard share: the key table the product reports
// at connect, the profile's key list written over it with the macros the
// list names, the active profile number the product reports, and the power
// and link queries. The kinds give where each logical key sits in the table
// and whether their writes check the link.
class CVarnokKeyedDevice : public CVarnokUSBDevice {
public:
    static constexpr size_t kMaxKeyTable = 512;
    using KeyTableBytes = std::array<uint8_t, kMaxKeyTable>;

    // Not while the channel is closed or busy, nor through a receiver whose product is out of reach.
    void QueryPower() override;
    bool IsLinkUp() override;
    std::vector<int> CollectUsedMacros() override;
    // The table reported at connect with the list's functions; 1 when sent,
    // kResultMemoryNotRead when this connection has not read the table (or the
    // product now reports another key count).
    int WriteKeyTable(const std::vector<KeyEntry>& keyList) override;
    int WriteKeyTableFromProfile() override;
    // 0 when sent (or nothing to send, or no macro list), the overflow count
    // when the image is too large, -1 when it could not be sent,
    // kResultMemoryNotRead when this connection has not read the key table
    // whose macro indices the image must match.
    int WriteMacros(const std::vector<int>& macroIndices) override;
    void DropMissingMacros() override;
    bool StoreKeyFunction(int key, uint8_t type, uint8_t p1, uint8_t p2) override;

    int ActiveProfile() const { return m_activeProfile.load(); }
    const std::vector<KeyEntry>& Keys() const { return m_keys; }
    void SetKeys(std::vector<KeyEntry> keys) { m_keys = std::move(keys); }

protected:
    CVarnokKeyedDevice(HidBackend& backend, DeviceKind kind);

    // Where each logical key sits in the key table reported at connect.
    virtual KeyTableImage KeyTable() const = 0;
    // The link condition of the connect reads and of each step of a write:
    // LinkReady, unless the kind makes no link checks there.
    virtual bool ExchangeLinkReady() { return LinkReady(); }

    // The key list, then the lighting.
    void LoadProfileContents() override;
    // Also the key list, the macro names and the active profile.
    void FillPageState(PageState& state) override;
    // With the link ready: configuration begin, the information block, the
    // block size and the key table; false when any of them fails (the
    // configuration is left open for the kind's further reads). The baseline
    // of an earlier connection is dropped first.
    bool BeginAndReadKeyTable(CommandSet& commands, KeyTableBytes& table);
    // The key table read in this connection (its size from the information
    // block): the baseline of every key write.
    void SetBaseline(const KeyTableBytes& table);
    // Whether this connection has read the key table (and the kind's other tables).
    bool BaselineRead() const { return m_baselineRead; }
    // Configuration begin, the write, end, the link checked before the begin
    // and before the end (and with `checkBeforeWrite` before the write too);
    // false when a check stops it.
    bool WriteInConfiguration(const std::function<void(CommandSet&)>& write, bool checkBeforeWrite = false);
    void SetActiveProfile(int profile) { m_activeProfile.store(profile); }

private:
    size_t MacroCount();

    KeyTableBytes m_baseline{};
    size_t m_baselineSize = 0;
    bool m_baselineRead = false;
    std::vector<KeyEntry> m_keys;
    std::atomic<int> m_activeProfile{0};
};
