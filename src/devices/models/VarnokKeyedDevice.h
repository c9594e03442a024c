#pragma once

#include "devices/memory/KeyPositions.h"
#include "devices/memory/KeyTableImage.h"
#include "devices/models/VarnokUSBDevice.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What the mouse and the keyboard share: the key table the product reports
// at connect, the profile's key list written over it with the macros the
// list names, the active profile number the product reports, and the power
// and link queries. The kinds give where each logical key sits in the table
// and whether their writes check the link.
//
// The profile holds the key list; every key table sent is built from it.
// A key function the editor applies stays pending beside the profile (shown,
// not saved, not sent) until "write to device" makes it the profile's and
// sends it, or it is discarded. Pending functions belong to the profile they
// were made in and outlast a reconnection of the product.
class CVarnokKeyedDevice : public CVarnokUSBDevice {
public:
    static constexpr size_t kMaxKeyTable = 512;
    using KeyTableBytes = std::array<uint8_t, kMaxKeyTable>;
    using Triple = std::array<uint8_t, 3>;
    // The message of a key table that could not be sent.
    static constexpr const char* kKeysNotWrittenMessage = "keys_not_written_text";

    // Not while the channel is closed or busy, nor through a receiver whose product is out of reach.
    void QueryPower() override;
    bool IsLinkUp() override;
    // The macros the profile's key list plays.
    std::vector<int> CollectUsedMacros() override;
    // The table reported at connect with the list's functions; 1 when sent,
    // kResultMemoryNotRead when this connection has not read the table (or the
    // product now reports another key count).
    int WriteKeyTable(const std::vector<KeyEntry>& keyList) override;
    // The profile's key list (without pending functions).
    int WriteKeyTableFromProfile() override;
    // 0 when sent (or nothing to send, or no macro list), the overflow count
    // when the image is too large, -1 when it could not be sent,
    // kResultMemoryNotRead when this connection has not read the key table
    // whose macro indices the image must match.
    int WriteMacros(const std::vector<int>& macroIndices) override;
    void DropMissingMacros() override;
    // Pending until written or discarded (a function equal to the profile's is not pending).
    bool StoreKeyFunction(int key, uint8_t type, uint8_t p1, uint8_t p2) override;
    // The key list with the pending functions: macros and key table sent, then
    // the functions are the profile's and it is saved. False (nothing saved,
    // still pending) when the macros or the key table were not sent.
    bool WriteKeysAndMacros() override;
    bool HasPendingKeys() const override { return !m_pending.empty(); }
    void DiscardPendingKeys() override { m_pending.clear(); }
    // The factory profile discards what is pending.
    void LoadDefaultProfile() override;

    int ActiveProfile() const { return m_activeProfile.load(); }
    // The profile's key list with the pending functions: what the page shows.
    std::vector<KeyEntry> Keys();
    // The profile's key list.
    std::vector<KeyEntry> ProfileKeys();
    // After a macro was deleted: the profile's key list (stored, not saved)
    // and the pending functions renumbered; true when the profile's list changed.
    bool MacroDeleted(int deletedIndex);
    // Macros and key table of the profile's key list (nothing pending goes
    // with them); false when they were not sent.
    bool WriteProfileKeys();

protected:
    CVarnokKeyedDevice(HidBackend& backend, DeviceKind kind);

    // Where each logical key sits in the key table reported at connect.
    virtual KeyTableImage KeyTable() const = 0;
    // The link condition of the connect reads and of each step of a write:
    // LinkReady, unless the kind makes no link checks there.
    virtual bool ExchangeLinkReady() { return LinkReady(); }

    // The key list's pending functions (of another profile: dropped), then the lighting.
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
    // Where each logical key (by its factory function; none: no key) sits in
    // the baseline: found by the functions, or where a factory-like table of
    // the same product showed it earlier (kept in the kind's data folder).
    std::vector<int> LocateKeys(std::span<const std::optional<Triple>> factory);
    // Whether this connection has read the key table (and the kind's other tables).
    bool BaselineRead() const { return m_baselineRead; }
    // Configuration begin, the write, end, the link checked before the begin
    // and before the end (and with `checkBeforeWrite` before the write too);
    // false when a check stops it.
    bool WriteInConfiguration(const std::function<void(CommandSet&)>& write, bool checkBeforeWrite = false);
    void SetActiveProfile(int profile) { m_activeProfile.store(profile); }

private:
    size_t MacroCount();
    // Macros and key table of `keys`, with their messages; true when both were sent.
    bool WriteKeyList(const std::vector<KeyEntry>& keys);
    // Pending functions equal to the profile's are no longer pending.
    void DropSettledPending(const std::vector<KeyEntry>& profileKeys);

    KeyTableBytes m_baseline{};
    size_t m_baselineSize = 0;
    bool m_baselineRead = false;
    std::map<size_t, Triple> m_pending;
    std::wstring m_pendingProfile;
    std::atomic<int> m_activeProfile{0};
};
