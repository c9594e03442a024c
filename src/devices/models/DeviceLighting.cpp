/*
 * Keeps a model's lighting state behind m_lightInfoLock and drives the kind's preview over the LED
 * colour list. Storing a LightInfo record converts it to a preview state and wakes the preview
 * thread. SetLedCount tears down and rebuilds the colour list, the records and the preview,
 * restarting the thread if it was running. The preview thread gets hooks back into the model
 * (channel open, hold, after-pass work, idle) and waits on m_previewWake, while the step methods
 * lock the preview's mutex and run a single step.
 */
#include "devices/models/DeviceLighting.h"

#include <chrono>

namespace {

// Packs four bytes from low to high, so Word(1, 2, 3, 4) is 0x04030201.
uint32_t Word(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return a | (static_cast<uint32_t>(b) << 8) | (static_cast<uint32_t>(c) << 16) | (static_cast<uint32_t>(d) << 24);
}

// n is 0..3; for example, ByteOf(0x04030201, 2) is 3.
uint8_t ByteOf(uint32_t word, int n) { return static_cast<uint8_t>(word >> (8 * n)); }

}  // namespace

uint64_t DeviceLighting::SteadyMs()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// The colour list starts empty and no preview exists until RebuildPreview. Previews use the steady
// clock until SetPreviewClock replaces it.
DeviceLighting::DeviceLighting() : m_ledColours(std::make_unique<LedColourList>(0)), m_previewClock(SteadyMs) {}

DeviceLighting::~DeviceLighting() { StopPreviewThread(); }

void DeviceLighting::SetLedCount(int count)
{
    // The thread must be stopped before the list and the preview it works on are replaced. It is
    // started again only if it had been running.
    const bool wasRunning = PreviewThreadRunning();
    StopPreviewThread();
    m_ledCount = count < 0 ? 0 : count;
    {
        std::lock_guard lock(m_lightInfoLock);
        // Every per-LED record is reset to a default record, so earlier per-LED settings are lost.
        m_ledRecords.assign(static_cast<size_t>(m_ledCount), LightInfoRecord{});
    }
    // The old preview is dropped before the colour list it was made over is replaced.
    m_preview.reset();
    m_ledColours = std::make_unique<LedColourList>(static_cast<size_t>(m_ledCount));
    RebuildPreview();
    if (wasRunning)
        StartPreviewThread();
}

DeviceLighting::LightInfoWords DeviceLighting::PackLightInfo(const LightInfoRecord& r)
{
    // The top two bytes of word 3 are always 0, and UnpackLightInfo ignores them.
    return {Word(r.selectItem, r.light, r.speed, r.fx), Word(r.multiColor, r.red, r.green, r.blue),
            Word(r.spare, r.clColor, r.present, r.zzccLedMode), Word(r.customGroup, r.oldLedMode, 0, 0)};
}

LightInfoRecord DeviceLighting::UnpackLightInfo(const LightInfoWords& w)
{
    LightInfoRecord r;
    r.selectItem = ByteOf(w[0], 0);
    r.light = ByteOf(w[0], 1);
    r.speed = ByteOf(w[0], 2);
    r.fx = ByteOf(w[0], 3);
    r.multiColor = ByteOf(w[1], 0);
    r.red = ByteOf(w[1], 1);
    r.green = ByteOf(w[1], 2);
    r.blue = ByteOf(w[1], 3);
    r.spare = ByteOf(w[2], 0);
    r.clColor = ByteOf(w[2], 1);
    r.present = ByteOf(w[2], 2);
    r.zzccLedMode = ByteOf(w[2], 3);
    r.customGroup = ByteOf(w[3], 0);
    r.oldLedMode = ByteOf(w[3], 1);
    return r;
}

DeviceLighting::LightInfoWords DeviceLighting::GetLightInfo() const { return PackLightInfo(GetLightInfoRecord()); }

LightInfoRecord DeviceLighting::GetLightInfoRecord() const
{
    std::lock_guard lock(m_lightInfoLock);
    return m_lightInfo;
}

void DeviceLighting::SetLightInfoRecord(const LightInfoRecord& record)
{
    {
        std::lock_guard lock(m_lightInfoLock);
        m_lightInfo = record;
    }
    PushLightInfoToPreview();
}

void DeviceLighting::PushLightInfoToPreview()
{
    if (!m_preview)
        return;
    // SetLightState takes the preview's lock itself.
    m_preview->SetLightState(PreviewStateOf(GetLightInfoRecord()));
    // The effect decides whether the lights go to the device.
    WakePreview();
}

PreviewLightState DeviceLighting::PreviewStateOf(const LightInfoRecord& r) const
{
    PreviewLightState state;
    state.selectItem = r.selectItem;
    CopyEffectValues(r, state);
    return state;
}

std::vector<LightInfoRecord> DeviceLighting::LedRecords() const
{
    std::lock_guard lock(m_lightInfoLock);
    return m_ledRecords;
}

void DeviceLighting::SetLedRecords(std::vector<LightInfoRecord> records)
{
    // Records are padded with default records, or cut, to the LED count before they are stored.
    records.resize(static_cast<size_t>(m_ledCount));
    std::lock_guard lock(m_lightInfoLock);
    m_ledRecords = std::move(records);
}

std::vector<CustomEffectStep> DeviceLighting::LightList() const { return m_lightList.List(); }

void DeviceLighting::SetLightList(std::vector<CustomEffectStep> list) { m_lightList.Load(std::move(list)); }

void DeviceLighting::RebuildPreview()
{
    // The base MakePreview returns null, so only kinds that override it get a preview and a light
    // list. Without a preview, PushLightInfoToPreview does nothing.
    m_preview = MakePreview(*m_ledColours, m_previewClock);
    if (m_preview)
        m_preview->SetLightList(&m_lightList);
    PushLightInfoToPreview();
}

void DeviceLighting::SetPreviewClock(LightingPreview::Clock clock)
{
    // An empty clock restores the steady clock. Only previews made after this call use the new
    // clock.
    m_previewClock = clock ? std::move(clock) : LightingPreview::Clock(SteadyMs);
}

void DeviceLighting::StartPreviewThread()
{
    StopPreviewThread();
    const PreviewSchedule* schedule = Schedule();
    // Without a preview or a schedule no thread is started, and any thread stopped above stays
    // stopped.
    if (!m_preview || !schedule)
        return;
    LightingPreviewThread::Hooks hooks;
    hooks.channelOpen = [this] { return PreviewChannelOpen(); };
    hooks.previewHold = [this] { return PreviewHeld(); };
    hooks.afterPass = [this] { return AfterPreviewPass(); };
    // The thread idles while the page is not on screen, unless the colours also go to the device.
    hooks.idle = [this] { return !m_windowShown.load() && !LightsFeedDevice(); };
    // The thread waits on this event, which is why WakePreview and SetWindowShown signal it.
    hooks.wake = &m_previewWake;
    m_previewThread = std::make_unique<LightingPreviewThread>(*m_preview, *schedule, std::move(hooks));
    m_previewThread->Start();
}

void DeviceLighting::StopPreviewThread()
{
    if (m_previewThread) {
        m_previewThread->Stop();
        m_previewThread.reset();
    }
}

void DeviceLighting::SetWindowShown(bool shown)
{
    m_windowShown.store(shown);
    WakePreview();
}

void DeviceLighting::WakePreview() { m_previewWake.Signal(); }

void DeviceLighting::AdvancePreview()
{
    if (m_previewThread)
        m_previewThread->Advance();
}

bool DeviceLighting::PreviewThreadRunning() const { return m_previewThread && m_previewThread->Running(); }

void DeviceLighting::RunPreviewStep(PreviewStep step)
{
    // With no preview, only Off does anything: it clears every LED colour to level 0. Other steps
    // are ignored.
    if (!m_preview) {
        if (step == PreviewStep::Off)
            m_ledColours->SetAll({}, 0);
        return;
    }
    std::lock_guard lock(m_preview->Mutex());
    m_preview->RunStep(step);
}

void DeviceLighting::StepBreathing() { RunPreviewStep(PreviewStep::Breathing); }
void DeviceLighting::StepBreathingFixed() { RunPreviewStep(PreviewStep::BreathingFixed); }
void DeviceLighting::StepStatic() { RunPreviewStep(PreviewStep::Static); }
void DeviceLighting::StepSpectrum() { RunPreviewStep(PreviewStep::Spectrum); }
void DeviceLighting::StepFlash() { RunPreviewStep(PreviewStep::Flash); }
void DeviceLighting::StepFlashFixed() { RunPreviewStep(PreviewStep::FlashFixed); }
void DeviceLighting::StepOff() { RunPreviewStep(PreviewStep::Off); }

void DeviceLighting::SetLedColour(int index, uint32_t value)
{
    // Out-of-range indices are ignored. Byte 0 of the word is red, byte 1 green, byte 2 blue and
    // byte 3 the level, the same order GetLedColour packs. For example, 0x80FF0000 gives blue 255
    // and level 128.
    if (index < 0 || static_cast<size_t>(index) >= m_ledColours->Size())
        return;
    m_ledColours->Set(static_cast<size_t>(index), {ByteOf(value, 0), ByteOf(value, 1), ByteOf(value, 2)},
                      ByteOf(value, 3));
}

uint32_t DeviceLighting::GetLedColour(int index) const
{
    // A negative index gives 0.
    if (index < 0)
        return 0;
    const LedColour c = m_ledColours->Get(static_cast<size_t>(index));
    return Word(c.r, c.g, c.b, c.level);
}

void DeviceLighting::FadeLed(int /*led*/, int /*band*/)
{
    // The fade steps run inside the preview's running-light steps.
}

void DeviceLighting::LightRing()
{
    // The ring is lit by the layout's running-light steps.
}

void DeviceLighting::RotateRing(int /*direction*/)
{
    // The ring is rotated by the layout's running-light steps.
}

void DeviceLighting::ResetFades()
{
    if (!m_preview)
        return;
    // Fades are reset under the preview's own mutex, as the steps are, so a pass running on the
    // preview thread is not interleaved with the reset.
    std::lock_guard lock(m_preview->Mutex());
    m_preview->ResetFades();
}
