#pragma once

#include "devices/memory/MacroImage.h"
#include "devices/models/DpiScale.h"
#include "devices/models/VarnokKeyedDevice.h"
#include "profiles/MouseProfiledata.h"
#include "profiles/ShootFileStore.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

// The gaming mouse, by cable or through its receiver: information block and
// key table at connect, the profile block (lighting, polling, DPI stages,
// screen size and correction), key table, macro and recoil images, power
// records and the device codes of its notification readers.
class CVarnokMouseDevice : public CVarnokKeyedDevice {
public:
    static constexpr size_t kBlockSize = 80;
    static constexpr size_t kWrittenBlockSize = 75;
    static constexpr size_t kProfileStride = 128;
    static constexpr size_t kLogicalKeys = 11;
    static constexpr uint8_t kAbsent = 0xAA;
    static constexpr size_t kMaxDpiStages = 6;
    static constexpr int kMaxPollingStage = 4;

    explicit CVarnokMouseDevice(HidBackend& backend);
    ~CVarnokMouseDevice() override;

    const char* ClassName() const override { return "VarnokMouseDevice"; }
    CBasicProfiledata* ProfileData() override { return &m_profile; }
    // The class of its profile (and of the profile its page state carries).
    using ProfileClass = CMouseProfiledata;
    std::unique_ptr<CBasicProfiledata> NewProfileData() const final { return std::make_unique<ProfileClass>(); }
    CMouseProfiledata& Profile() { return m_profile; }

    void Connect() override;
    void RefreshFromDevice() override;
    int WriteProfileBlock(int profile, int byte0, int spare, int width, int height) override;
    std::vector<std::pair<std::string, int>> DescribeProfileBlock() const override;

    // Page settings: each stores into the profile, saves and sends the profile block.
    // A stage's value is its X and its Y step.
    void SetDpiStageValue(int stage, uint16_t stepIndex);
    void SetActiveDpiStage(int stage);
    void SetPollingStage(int stage);
    // Switches a stage on or off (the list grows to it). The active stage and
    // the last stage on stay on.
    void SetDpiStageEnabled(int stage, bool on);
    // Makes `stage` the active one and every stage's steps its slider's value.
    void SelectDpiStage(int stage, const std::array<uint16_t, kMaxDpiStages>& sliderValues);
    void SetDpiStageColour(int stage, uint8_t red, uint8_t green, uint8_t blue);
    // The pointer values of the page (the report-rate stage stays): stored
    // in the profile and saved; nothing goes to the mouse.
    void StorePointerSettings(const MouseSystemRecord& pointer);
    // The DPI steps the information block of this connection describes.
    DpiScale Scale() const { return DpiScale::FromInfo(Info()); }
    // The four recoil files of this mouse's data folder.
    CShootFileStore ShootFiles() const;

    // Reads the active profile number and its block; false when any read fails.
    bool ReadProfileBlock(int& profileNumber);
    // The recoil memory holds four sequences of 30 bullets, six events each,
    // in the macro image form.
    static constexpr size_t kRecoilCapacity = MacroImage::kHeaderSize
                                              + 6 * CShootFileStore::kGunCount
                                              + 4 * CShootFileStore::kGunCount * CShootFileStore::kMaxEvents;
    static constexpr int kRecoilNotSent = -1;
    // The information block, then the four recoil sequences in 56-byte chunks.
    // 0 when the mouse took them; kRecoilNotSent when it is out of reach, the
    // link is lost or it refused a chunk; a positive count of events beyond
    // kRecoilCapacity (nothing sent).
    int WriteRecoil();
    // A code from a notification reader (any thread).
    void OnDeviceCode(int code);

    // The block as the profile would write it (screen size from the arguments).
    std::array<uint8_t, kBlockSize> BuildProfileBlock(int byte0, int width, int height);

    const std::array<uint8_t, kBlockSize>& StoredBlock() const { return m_block; }
    const std::array<uint8_t, kLogicalKeys>& LogicalKeyMap() const { return m_logicalMap; }

    // The colour of a fixed-colour number.
    static Rgb FixedColour(uint8_t number);

protected:
    std::unique_ptr<LightingPreview> MakePreview(LedColourList& leds, LightingPreview::Clock clock) override;
    const PreviewSchedule* Schedule() const override;
    // Key list, lighting, DPI stages and the mouse system record.
    void LoadProfileContents() override;
    KeyTableImage KeyTable() const override { return KeyTableImage(m_logicalMap, kAbsent); }
    // Also the DPI scale.
    void FillPageState(PageState& state) override;

private:
    bool ReadInfoAndKeys();
    void SendSettings();

    CMouseProfiledata m_profile;
    std::array<uint8_t, kLogicalKeys> m_logicalMap{};
    std::array<uint8_t, kBlockSize> m_block{};
    int m_previousProfile = 0;
    std::vector<DpiStage> m_stages;
    MouseSystemRecord m_system;
    mutable std::mutex m_blockLock;
};
