/*
 * Tests AppSettings from three sides. A Load, SetText and Save round trip must keep keys it does
 * not know and leave no temporary file behind. Missing, broken, oversized and special files must
 * load as no settings. DefaultPath must be chosen from XDG_CONFIG_HOME, or from HOME when that is
 * not absolute.
 */
#include "LocalHttpServer.h"
#include "NotAFile.h"

#include "platform/AppSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AppSettings, KeysSurviveAWriteAndUnknownKeysAreKept)
{
    TempFolder folder;
    const auto path = std::filesystem::path(folder.PathText()) / "Gaming device" / "settings.json";
    std::filesystem::create_directories(path.parent_path());
    // "Other" holds a nested object that AppSettings never reads; the check below expects it still
    // in the file after Save.
    std::ofstream(path) << R"({"LANGUAGE":"2","Other":{"x":1}})";

    AppSettings settings(path);
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.Text(AppSettings::kLanguage), "2");
    settings.SetText(AppSettings::kUpdateServer, "https://updates.local/api/");
    settings.SetText(AppSettings::kUpdateCaFile, "/etc/own.crt");
    ASSERT_TRUE(settings.Save());

    AppSettings again(path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.UpdateServer(), "https://updates.local/api/");
    EXPECT_EQ(again.UpdateCaFile(), "/etc/own.crt");
    EXPECT_NE(ReadAll(path).find("\"Other\""), std::string::npos);
    // Only the file itself is left in the folder: the temporary file was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST(AppSettings, MissingOrBrokenFilesReadAsNoSettings)
{
    TempFolder folder;
    struct Case {
        const char* what;
        const char* content;  // nullptr: no file
        bool valid;
    };
    // valid is what Load returns. A missing file counts as valid, and so does a number where a
    // text is expected. In every case UpdateServer reads as empty.
    const Case cases[] = {
        {"missing", nullptr, true},
        {"not JSON", "{\"UpdateServer\":", false},
        {"not an object", "[\"UpdateServer\"]", false},
        {"wrong type", R"({"UpdateServer":5})", true},
    };
    const auto path = std::filesystem::path(folder.PathText()) / "settings.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file first means each case starts from the file it writes, or from no file
        // at all.
        std::filesystem::remove(path);
        if (c.content)
            std::ofstream(path) << c.content;
        AppSettings settings(path);
        EXPECT_EQ(settings.Load(), c.valid);
        EXPECT_EQ(settings.UpdateServer(), "");
    }
    // What is not a file of settings is not read (a pipe would wait for ever,
    // /dev/zero never ends) and gives false, so that nobody writes over it.
    for (size_t i = 0; i < std::size(kNotAFileCases); ++i) {
        const NotAFileCase& c = kNotAFileCases[i];
        SCOPED_TRACE(c.what);
        const auto there = std::filesystem::path(folder.PathText()) / ("case" + std::to_string(i) + ".json");
        // MakeNotAFile is given a size one byte over kMaxFileBytes.
        ASSERT_NO_FATAL_FAILURE(MakeNotAFile(there, c.kind, AppSettings::kMaxFileBytes + 1));
        AppSettings settings(there);
        // Only a missing path loads as true; every other kind gives false.
        EXPECT_EQ(settings.Load(), c.kind == NotAFile::Missing);
    }
}

TEST(AppSettings, DefaultPathFollowsTheConfigHome)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // The value is copied, since a later setenv may leave the pointer from getenv invalid.
    const std::string restore = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(AppSettings::DefaultPath(), std::filesystem::path("/tmp/cfg/Gaming device/settings.json"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(AppSettings::DefaultPath(), std::filesystem::path("/home/u/.config/Gaming device/settings.json"));
    if (saved)
        ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
