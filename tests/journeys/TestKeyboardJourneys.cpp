/*
 * Drives the program through two sessions that give the keyboard's F1 a media function, then
 * checks that the last choice reaches the keyboard's key table, the selected profile's JSON and
 * the F1 button's accessible description. The fixture's AssignMedia clicks through the keys tab
 * and waits for the write to finish. Each check of the device or profile comes after Quit.
 */
#include "JourneyFixture.h"

#include <QJsonArray>

namespace {

constexpr int kKeyF1 = 1;
constexpr uint32_t kMediaMute = 0x30E200;
constexpr uint32_t kMediaPlay = 0x30CD00;

// Reads Device[0].KeyList[key].Assignment; a missing entry yields -1, cast to 0xFFFFFFFF, which
// matches no media code.
uint32_t ProfileKey(const QJsonObject& profile, int key)
{
    const QJsonArray keys = profile.value(QStringLiteral("Device")).toArray().at(0).toObject().value(QStringLiteral("KeyList")).toArray();
    return static_cast<uint32_t>(keys.at(key).toObject().value(QStringLiteral("Assignment")).toInt(-1));
}

class KeyboardJourney : public JourneyFixture {
protected:
    // On the keys tab: the key's function becomes the media key of that name, and is written.
    void AssignMedia(const QString& key, const QString& media)
    {
        ASSERT_NO_FATAL_FAILURE(Click(QStringLiteral("radio button"), QStringLiteral("Keys")));
        ASSERT_NO_FATAL_FAILURE(Click(QStringLiteral("push button"), key));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(key, QStringLiteral("Media")));
        ASSERT_NO_FATAL_FAILURE(ChooseLabelled(QStringLiteral("Media key"), media));
        ASSERT_NO_FATAL_FAILURE(Click(QStringLiteral("push button"), QStringLiteral("Write to device")));
        // Written: nothing is pending any more.
        WaitFor(QStringLiteral("push button"), QStringLiteral("Write to device"),
                [](const Accessible& write) { return !write.Enabled(); });
    }
};

TEST_F(KeyboardJourney, AKeyChangedInALaterSessionReachesTheKeyboardTheProfileAndTheScreen)
{
    Products(QStringLiteral("keyboard"));
    // An earlier session left F1 as "Mute" on the keyboard and in the profile.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AssignMedia(QStringLiteral("F1"), QStringLiteral("Mute")));
    ASSERT_NO_FATAL_FAILURE(Quit());
    // ASSERT rather than EXPECT: the second session's change only means something if F1 started as
    // the first value.
    ASSERT_EQ(DeviceKey(QStringLiteral("keyboard"), kKeyF1), kMediaMute);

    ASSERT_NO_FATAL_FAILURE(Start());
    // The new session must show the earlier session's function before it is replaced.
    EXPECT_EQ(WaitFor(QStringLiteral("push button"), QStringLiteral("F1")).description, QStringLiteral("Mute"));
    ASSERT_NO_FATAL_FAILURE(AssignMedia(QStringLiteral("F1"), QStringLiteral("Play / pause")));
    ASSERT_NO_FATAL_FAILURE(Quit());

    EXPECT_EQ(DeviceKey(QStringLiteral("keyboard"), kKeyF1), kMediaPlay);
    EXPECT_EQ(ProfileKey(SelectedProfile(QStringLiteral("keyboard")), kKeyF1), kMediaPlay);
    ASSERT_NO_FATAL_FAILURE(Start());
    // Waits for a non-empty description, so the check does not read the button before its function
    // is shown.
    EXPECT_EQ(WaitFor(QStringLiteral("push button"), QStringLiteral("F1"),
                      [](const Accessible& f1) { return !f1.description.isEmpty(); })
                  .description,
              QStringLiteral("Play / pause"));
    ASSERT_NO_FATAL_FAILURE(Quit());
}

} // namespace
