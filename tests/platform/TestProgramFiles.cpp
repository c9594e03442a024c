#include "platform/ProgramFiles.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// A folder is found beside the program first (a build folder), then in the
// installed layout relative to it; when neither has it, the place beside the
// program is named.
TEST(ProgramFiles, LooksBesideTheProgramThenInTheInstalledLayout)
{
    struct Case {
        bool beside;
        bool installed;
        const char* expected;  // relative to the prefix
    };
    const Case cases[] = {
        {true, true, "bin/DefaultData"},
        {true, false, "bin/DefaultData"},
        {false, true, "share/gaming-device/DefaultData"},
        {false, false, "bin/DefaultData"},
    };
    for (const Case& c : cases) {
        TempFolder prefix("gd-files");
        fs::create_directories(prefix.Path() / "bin");
        if (c.beside)
            fs::create_directories(prefix.Path() / "bin/DefaultData");
        if (c.installed)
            fs::create_directories(prefix.Path() / "share/gaming-device/DefaultData");
        EXPECT_EQ(ProgramFiles::Locate(prefix.Path() / "bin", "DefaultData", "../share/gaming-device"),
            prefix.Path() / c.expected)
            << "beside " << c.beside << ", installed " << c.installed;
    }
}

TEST(ProgramFiles, AFileOfTheFolderNameIsNotTheFolder)
{
    TempFolder prefix("gd-files");
    fs::create_directories(prefix.Path() / "bin");
    fs::create_directories(prefix.Path() / "lib/gaming-device/SDK");
    { std::ofstream(prefix.Path() / "bin/SDK") << "not a folder"; }
    EXPECT_EQ(ProgramFiles::Locate(prefix.Path() / "bin", "SDK", "../lib/gaming-device"),
        prefix.Path() / "lib/gaming-device/SDK");
}

// This test program runs from the build folder, which has the shipped folders
// beside the programs.
TEST(ProgramFiles, TheBuildFolderFindsItsOwnFiles)
{
    EXPECT_EQ(ProgramFiles::DataFolder("DefaultData"), ProgramFiles::ExecutableFolder() / "DefaultData");
    EXPECT_EQ(ProgramFiles::LibraryFolder("SDK"), ProgramFiles::ExecutableFolder() / "SDK");
}
