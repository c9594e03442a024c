/*
 * Checks how SdkServerSettings reads from and stores to an AppSettings JSON file, and the port
 * range that its Options report. ReadText writes JSON text to a temporary settings file, loads it
 * and reads the settings back, so each case goes through the same file path that the program's
 * settings take. The storing test saves and then reloads into a fresh AppSettings, so what it
 * checks is what reached disk.
 */
#include "platform/AppSettings.h"
#include "sdkserver/SdkServerSettings.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// std::ofstream truncates, so the one settings.json is overwritten on every call and no case in a
// loop sees an earlier case's keys.
SdkServerSettings ReadText(const TempFolder& folder, const std::string& json)
{
    const auto path = folder.Path() / "settings.json";
    std::ofstream(path) << json;
    AppSettings settings(path);
    EXPECT_TRUE(settings.Load());
    return SdkServerSettings::Read(settings);
}

TEST(SdkServerSettings, ValuesOfTheWrongKindReadAsTheDefaults)
{
    TempFolder folder;
    struct Case {
        const char* json;
        bool enabled;
        uint16_t port;
        std::vector<std::string> addresses;
    };
    // The defaults are off, port 6742 and no addresses. A port of the wrong type, 0, above 65535
    // or fractional falls back to 6742. An address list keeps only its non-empty strings, in
    // order.
    for (const Case& c : {
             Case{"{}", false, 6742, {}},
             Case{R"({"SdkServer": true, "SdkServerPort": 6800})", true, 6800, {}},
             Case{R"({"SdkServer": "yes", "SdkServerPort": "6800"})", false, 6742, {}},
             Case{R"({"SdkServerPort": 0})", false, 6742, {}},
             Case{R"({"SdkServerPort": 65536})", false, 6742, {}},
             Case{R"({"SdkServerPort": 6800.5})", false, 6742, {}},
             Case{R"({"SdkServerAddress": "0.0.0.0"})", false, 6742, {"0.0.0.0"}},
             Case{R"({"SdkServerAddress": ["0.0.0.0", 5, "", "::"]})", false, 6742, {"0.0.0.0", "::"}},
             Case{R"({"SdkServerAddress": {"a": "b"}})", false, 6742, {}},
         }) {
        const SdkServerSettings read = ReadText(folder, c.json);
        EXPECT_EQ(read.enabled, c.enabled) << c.json;
        EXPECT_EQ(read.port, c.port) << c.json;
        EXPECT_EQ(read.addresses, c.addresses) << c.json;
    }
}

TEST(SdkServerSettings, StoringKeepsTheAddressAndOtherKeys)
{
    TempFolder folder;
    const auto path = folder.Path() / "settings.json";
    std::ofstream(path) << R"({"LANGUAGE": "en", "SdkServerAddress": "192.0.2.1"})";
    AppSettings settings(path);
    ASSERT_TRUE(settings.Load());
    SdkServerSettings changed;
    changed.enabled = true;
    changed.port = 6750;
    // changed has no addresses, yet the file's address is expected to survive this store, as is
    // the unrelated LANGUAGE key.
    changed.Store(settings);
    ASSERT_TRUE(settings.Save());

    AppSettings again(path);
    ASSERT_TRUE(again.Load());
    const SdkServerSettings read = SdkServerSettings::Read(again);
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.port, 6750);
    EXPECT_EQ(read.addresses, std::vector<std::string>{"192.0.2.1"});
    EXPECT_EQ(again.Text("LANGUAGE"), "en");
}

TEST(SdkServerSettings, TheTakenPortMovesToOneOfTheTenAfterItNeverPastTheLast)
{
    SdkServerSettings settings;
    EXPECT_EQ(settings.Options().firstPort, 6742);
    EXPECT_EQ(settings.Options().lastPort, 6752);
    EXPECT_TRUE(settings.Options().addresses.empty());
    // Ten ports past 65530 would be 65540, beyond uint16_t, so the last port is expected to stop
    // at 65535.
    settings.port = 65530;
    EXPECT_EQ(settings.Options().lastPort, 65535);
}

} // namespace
