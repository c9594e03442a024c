/*
 * Keeps an AudioMonitorCapture running only while it is not stopped, a keyboard is set, the audio
 * effect is shown and the lighting is driven. Each setter stores its value and calls Update, which
 * creates or drops the capture to match. Captured packets go straight into m_feed from the
 * capture's callback. A failure is posted through a queued call to this object's thread, where it
 * becomes the status key and StatusChanged.
 */
#include "shell/MusicLighting.h"

#include "platform/AudioMonitorCapture.h"
#include "platform/DebugLog.h"

#include <QMetaObject>
#include <QPointer>

namespace {
constexpr char kNoServer[] = "music_no_sound_server_text";
constexpr char kLost[] = "music_sound_server_lost_text";
} // namespace

MusicLighting::MusicLighting(QObject* parent) : QObject(parent) {}

MusicLighting::~MusicLighting() { Stop(); }

void MusicLighting::SetKeyboard(DeviceSession* keyboard)
{
    if (m_keyboard == keyboard)
        return;
    // The old capture ends before the feed gets the new keyboard; Update then starts a fresh one
    // if it is still wanted.
    if (m_capture)
        m_capture.reset();
    m_keyboard = keyboard;
    m_feed.SetKeyboard(keyboard);
    Update();
}

void MusicLighting::SetAudioEffectShown(bool shown)
{
    if (m_audioShown == shown)
        return;
    m_audioShown = shown;
    Update();
}

void MusicLighting::SetLightingDriven(bool driven)
{
    if (m_driven == driven)
        return;
    m_driven = driven;
    Update();
}

bool MusicLighting::Capturing() const { return m_capture != nullptr; }

void MusicLighting::Stop()
{
    // With m_stopped set, every later Update finds the capture unwanted, so a setter called after
    // Stop never restarts it.
    m_stopped = true;
    m_capture.reset();
}

void MusicLighting::Update()
{
    const bool wanted = !m_stopped && m_keyboard && m_audioShown && m_driven;
    if (!wanted) {
        m_capture.reset();
        return;
    }
    // A running capture is kept even after a reported failure, so a failure is only retried after
    // wanted has gone false and come back.
    if (m_capture)
        return;
    // Wanted anew: a failure said before is tried once more.
    SetStatus(QString());
    m_feed.Reset();
    QPointer<MusicLighting> self(this);
    AudioMonitorCapture::Handlers handlers;
    handlers.packet = [this](std::span<const int32_t> packet) { m_feed.Feed(packet); };
    // The failure may be reported from another thread after this object is gone; the QPointer lets
    // the queued call check that it still exists before OnFailed runs.
    handlers.failed = [self](AudioMonitorCapture::Failure failure) {
        const bool lost = failure == AudioMonitorCapture::Failure::Lost;
        QMetaObject::invokeMethod(
            self, [self, lost] { if (self) self->OnFailed(lost); }, Qt::QueuedConnection);
    };
    m_capture = std::make_unique<AudioMonitorCapture>(std::move(handlers));
    m_capture->Start();
}

void MusicLighting::OnFailed(bool lost)
{
    // The capture stays: it is silent, and ends when it is no longer wanted.
    SetStatus(QString::fromLatin1(lost ? kLost : kNoServer));
}

void MusicLighting::SetStatus(const QString& textKey)
{
    // Only a change is signalled, so repeated failures of one kind emit once, and the empty key
    // clears the status.
    if (m_status == textKey)
        return;
    m_status = textKey;
    emit StatusChanged(textKey);
}
