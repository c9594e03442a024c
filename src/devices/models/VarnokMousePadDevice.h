/*
 * Declares the mouse pad: a pad-style device that keeps a basic lighting profile and runs its own
 * preview schedule.
 */
#pragma once

#include "devices/models/VarnokPadStyleDevice.h"
#include "profiles/BasicProfiledata.h"

// The RGB mouse pad: lighting only, fifteen LEDs.
class CVarnokMousePadDevice : public CVarnokPadStyleDevice {
public:
    explicit CVarnokMousePadDevice(HidBackend& backend);
    // Stops the preview thread before the profile it reads is destroyed.
    ~CVarnokMousePadDevice() override;

    const char* ClassName() const override { return "VarnokMousePadDevice"; }
    CBasicProfiledata* ProfileData() override { return &m_profile; }
    // A basic profile, since the pad has no keys or DPI settings.
    std::unique_ptr<CBasicProfiledata> NewProfileData() const override { return std::make_unique<CBasicProfiledata>(); }

protected:
    std::unique_ptr<LightingPreview> MakePreview(LedColourList& leds, LightingPreview::Clock clock) override;
    const PreviewSchedule* Schedule() const override { return &PreviewSchedule::MousePad(); }

private:
    CBasicProfiledata m_profile;
};
