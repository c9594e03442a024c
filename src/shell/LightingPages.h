#pragma once

#include "profiles/AudioStyleFile.h"

#include <cstdint>
#include <vector>

class DevicePageView;
class LightingControl;

// What the lighting coordinator may reach of the window: the pages it may
// light, the lighting switch, and the windows it opens over it.
class LightingPages {
public:
    virtual ~LightingPages() = default;

    // The page on view; null: none.
    virtual DevicePageView* PageOnView() const = 0;
    // Every page, by option-table row.
    virtual std::vector<DevicePageView*> LightablePages() const = 0;
    // The window's lighting switch; null: none.
    virtual LightingControl* LightingSwitch() const = 0;
    // The updater's status, for the settings window when it is open.
    virtual void ShowUpdaterStatus(uint32_t wparam, uint32_t lparam) = 0;
    // The music settings window, modal and at most one: true when the user
    // accepted it, with its settings in `styles`.
    virtual bool RunMusicWindow(AudioStyleSet& styles) = 0;
};
