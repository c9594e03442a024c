#pragma once

#include "devices/discovery/MusicBandFeed.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

class AudioMonitorCapture;
class DeviceSession;

// Music lighting: what the computer plays (AudioMonitorCapture) feeds the
// keyboard's audio bands (MusicBandFeed) while,
// and only while, the keyboard shows the audio effect and the program drives
// the lighting. At any other time nothing is captured. A missing or lost
// sound server is said once (the Status) and not tried again until the
// capture is wanted anew.
class MusicLighting : public QObject {
    Q_OBJECT
public:
    explicit MusicLighting(QObject* parent = nullptr);
    ~MusicLighting() override;

    // The keyboard the bands go to; null: none. Its page outlives the capture (Stop first).
    void SetKeyboard(DeviceSession* keyboard);
    // What decides the capture: the keyboard shows the audio effect, and the lighting is driven.
    void SetAudioEffectShown(bool shown);
    void SetLightingDriven(bool driven);
    bool Capturing() const;
    // The music group's red, green and blue levels (0 to 9) the keyboard weighs its music light with.
    void SetMix(const std::array<uint8_t, 3>& levels) { m_feed.SetMix(levels); }
    // The language key of what keeps the music from the keyboard; empty when nothing does.
    const QString& Status() const { return m_status; }
    // Ends the capture for good (program end).
    void Stop();
    // Deliveries handed to the keyboard (tests, benchmarks).
    uint64_t Deliveries() const { return m_feed.Deliveries(); }

signals:
    void StatusChanged(const QString& textKey);

private:
    void Update();
    void OnFailed(bool lost);
    void SetStatus(const QString& textKey);

    DeviceSession* m_keyboard = nullptr;
    bool m_audioShown = false;
    bool m_driven = true;
    bool m_stopped = false;
    QString m_status;
    std::unique_ptr<AudioMonitorCapture> m_capture;
    // Capture thread's.
    MusicBandFeed m_feed;
};
