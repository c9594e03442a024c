#pragma once

#include "platform/DesktopInputStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// KDE Plasma's pointer and keyboard settings in the files its settings panel
// writes (KConfig's format): kcminputrc [Mouse] XLbInptPointerAcceleration and
// XLbInptAccelProfileFlat, [Keyboard] RepeatRate and RepeatDelay; kdeglobals
// [KDE] WheelScrollLines and DoubleClickInterval. A change rewrites the one
// entry under KConfig's lock file and keeps everything else of the file; then
// the session is told on the bus as the panel tells it: org.kde.KGlobalSettings
// notifyChange (settings, mouse) on /KGlobalSettings for the mouse values,
// org.kde.keyboard reloadConfig on /Layouts for the keyboard's. Plasma has no
// page-at-a-time wheel. A value not in the files is KDE's default.
class KdeInputStore : public DesktopInputStore {
public:
    // configFolder: $XDG_CONFIG_HOME's folder; live: a store that also applies
    // the key repeat to the running session at once (its X server), or none.
    KdeInputStore(std::filesystem::path configFolder, std::unique_ptr<DesktopInputStore> live);
    ~KdeInputStore() override;

    // $XDG_CONFIG_HOME, else ~/.config.
    static std::filesystem::path UserConfigFolder();

    DesktopInputInfo Info() const override;
    PointerValues ReadPointer() override;
    KeyRepeatValues ReadKeyRepeat() override;
    std::string ApplyPointer(const PointerValues& values) override;
    std::string ApplyKeyRepeat(const KeyRepeatValues& values) override;

    // KDE's values where its files have none.
    static constexpr double kDefaultAcceleration = 0.0;
    static constexpr int kDefaultWheelLines = 3;
    static constexpr int kDefaultDoubleClickMs = 400;
    static constexpr double kDefaultRepeatRate = 25.0;
    static constexpr int kDefaultRepeatDelayMs = 600;

private:
    struct Entry {
        const char* group;
        const char* key;
        std::string value;
    };
    // Writes entries into the file name of the config folder; empty, or why not.
    std::string Write(const char* name, const std::vector<Entry>& entries) const;
    // Sends a signal on the session bus; empty, or why not.
    static std::string Signal(const char* path, const char* interface, const char* member, bool mouseSettings);

    std::filesystem::path m_folder;
    std::unique_ptr<DesktopInputStore> m_live;
};
