#pragma once

// The voice changer in front of the headset's microphone. A voice changer
// that cannot play (its plugins or the microphone missing) still keeps the
// voice it is given, and says so through the results.
class HeadsetVoiceChanger {
public:
    // The voices, as the library's "MagicVoice_Selection" numbers them.
    enum Voice { kMan = 0, kWoman = 1, kChild = 2, kRobot = 3 };
    static constexpr int kVoices = 4;

    virtual ~HeadsetVoiceChanger() = default;

    // Whether what it needs besides the sound server is installed.
    virtual bool Available() const = 0;
    // Puts the voice changer in front of the microphone (on) or takes it
    // away (off); false when it cannot play.
    virtual bool Enable(bool on) = 0;
    virtual bool Enabled() const = 0;
    // Voice 0..3; false for another number, when it is not available, or
    // when a playing voice changer did not take it.
    virtual bool SetVoice(int voice) = 0;
    virtual int CurrentVoice() const = 0;
};
