#pragma once

#include "devices/lighting/LedColourList.h"
#include "devices/lighting/LightListPlayer.h"
#include "devices/lighting/LightingPreview.h"
#include "devices/lighting/LightingPreviewThread.h"
#include "devices/lighting/PreviewSchedule.h"
#include "profiles/LightRecords.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The lighting state a device model keeps: its LightInfo, the per-LED
// records, the light list, the LED colour list and the preview that animates
// it, with the preview's thread. The kind decides the preview, its schedule
// and the state it animates.
class DeviceLighting {
public:
    using LightInfoWords = std::array<uint32_t, 4>;

    DeviceLighting();
    virtual ~DeviceLighting();
    DeviceLighting(const DeviceLighting&) = delete;
    DeviceLighting& operator=(const DeviceLighting&) = delete;

    int LedCount() const { return m_ledCount; }
    // Resizes and clears the LED colour list and the per-LED records; a new
    // preview of the kind's layout is made over the new list.
    void SetLedCount(int count);

    LightInfoWords GetLightInfo() const;
    LightInfoRecord GetLightInfoRecord() const;
    // Stores the record and hands it to the preview.
    void SetLightInfoRecord(const LightInfoRecord& record);
    std::vector<LightInfoRecord> LedRecords() const;
    // The records themselves; the caller holds LightInfoLock().
    const std::vector<LightInfoRecord>& LedRecordsLocked() const { return m_ledRecords; }
    void SetLedRecords(std::vector<LightInfoRecord> records);
    // The light list (custom effect steps) the light-list step plays.
    std::vector<CustomEffectStep> LightList() const;
    void SetLightList(std::vector<CustomEffectStep> list);
    LedColourList& LedColours() { return *m_ledColours; }
    const LedColourList& LedColours() const { return *m_ledColours; }
    std::mutex& LightInfoLock() { return m_lightInfoLock; }
    LightingPreview* Preview() { return m_preview.get(); }

    // Lighting preview thread; starting stops a running one first.
    void StartPreviewThread();
    void StopPreviewThread();
    bool PreviewThreadRunning() const;
    // A standing preview looks again at whether it may run (any thread).
    void WakePreview();
    // Runs the preview's due passes right before its colours are shown (the
    // paint's thread); the preview thread sleeps meanwhile.
    void AdvancePreview();
    // The clock of previews made from now on (tests); milliseconds.
    void SetPreviewClock(LightingPreview::Clock clock);
    // Whether the page that paints the LED colours is on screen (its window
    // shown and the page on view). While it is not, the preview stands still
    // unless the colours also go to the device (LightsFeedDevice).
    void SetWindowShown(bool shown);
    bool WindowShown() const { return m_windowShown.load(); }
    // True while the LED colours are sent to the device as well as painted.
    virtual bool LightsFeedDevice() const = 0;

    virtual void StepBreathing();
    virtual void StepBreathingFixed();
    virtual void StepStatic();
    virtual void StepSpectrum();
    virtual void StepFlash();
    virtual void StepFlashFixed();
    virtual void StepOff();
    virtual void SetLedColour(int index, uint32_t value);
    virtual uint32_t GetLedColour(int index) const;
    virtual void FadeLed(int led, int band);
    virtual void LightRing();
    virtual void RotateRing(int direction);
    virtual void ResetFades();

    // The step the preview thread runs after every pass (light list, per-LED
    // regions); true when any work was done. The base does none.
    virtual bool AfterPreviewPass() { return false; }

    static LightInfoWords PackLightInfo(const LightInfoRecord& record);
    static LightInfoRecord UnpackLightInfo(const LightInfoWords& words);

protected:
    // The preview of the kind's layout over the LED colour list; none in the base.
    virtual std::unique_ptr<LightingPreview> MakePreview(LedColourList& /*leds*/, LightingPreview::Clock /*clock*/)
    {
        return nullptr;
    }
    virtual const PreviewSchedule* Schedule() const { return nullptr; }
    // The state the preview animates for a LightInfo (the pad and the headset
    // take effect and speed from their stored block).
    virtual PreviewLightState PreviewStateOf(const LightInfoRecord& record) const;
    // What the preview thread asks of the device's command channel: no
    // preview while it is closed, and none while it holds the preview.
    virtual bool PreviewChannelOpen() const = 0;
    virtual bool PreviewHeld() const = 0;
    // Milliseconds of the steady clock (the preview's and the region steps' clock).
    static uint64_t SteadyMs();
    // Milliseconds of the clock SetPreviewClock gave (the steady clock unless a test froze it).
    uint64_t ClockMs() const { return m_previewClock(); }
    // Remakes the preview (derived constructors call it once their kind is set).
    void RebuildPreview();
    void PushLightInfoToPreview();

private:
    void RunPreviewStep(PreviewStep step);

    int m_ledCount = 0;
    mutable std::mutex m_lightInfoLock;
    LightInfoRecord m_lightInfo{};
    std::vector<LightInfoRecord> m_ledRecords;
    LightListPlayer m_lightList;
    std::unique_ptr<LedColourList> m_ledColours;

    std::atomic<bool> m_windowShown{true};
    LightingPreview::Clock m_previewClock;
    std::unique_ptr<LightingPreview> m_preview;
    WakeEvent m_previewWake;  // outlives the preview threads that wait on it
    std::unique_ptr<LightingPreviewThread> m_previewThread;
};
