/*
 * Tests UpdatePaths with XDG_CACHE_HOME pointing into a temporary folder. InstallerFolder must be
 * XDG_CACHE_HOME/Gaming device/UpdateData, a real directory owned by the effective user with mode
 * 0700, whether it was missing or open to everyone beforehand. A symlink, a plain file or a folder
 * with another owner at that path must make both InstallerFolder and LocalInstallerPath return
 * empty paths.
 */
#include "TempFolder.h"

#include "update/UpdatePaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

class UpdatePathsTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CACHE_HOME", cache.PathText().c_str(), 1); }

    fs::path Expected() const { return cache.Path() / "Gaming device" / "UpdateData"; }

    TempFolder cache;
};

TEST_F(UpdatePathsTest, InstallerFolderIsPrivateToTheUser)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;  // what is at the folder's path beforehand
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}},
        {"open to everyone", [](const fs::path& folder) {
             fs::create_directories(folder);
             fs::permissions(folder, fs::perms::all);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with nothing under the cache's "Gaming device" folder.
        fs::remove_all(cache.Path() / "Gaming device");
        c.prepare(Expected());
        const fs::path folder = UpdatePaths::InstallerFolder();
        ASSERT_EQ(folder, Expected());
        struct stat info {};
        // lstat, unlike stat, reports a symlink as itself, so this checks the path is a directory
        // and not a link to one.
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // A folder made with all permissions beforehand must come back narrowed to the owner
        // alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(UpdatePaths::LocalInstallerPath("MS"), folder / "MS.exe");
    }
}

TEST_F(UpdatePathsTest, FolderThatIsNotTheUsersOwnIsNotUsed)
{
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> prepare;  // false: cannot be set up here
    };
    const Case cases[] = {
        {"a link to another folder", [this](const fs::path& folder) {
             fs::create_directories(folder.parent_path());
             fs::create_directory(cache.Path() / "elsewhere");
             fs::create_directory_symlink(cache.Path() / "elsewhere", folder);
             return true;
         }},
        {"a file", [](const fs::path& folder) {
             fs::create_directories(folder.parent_path());
             std::ofstream(folder) << "x";
             return true;
         }},
        {"another user's folder", [](const fs::path& folder) {
             fs::create_directories(folder);
             // chown to another owner normally needs root, so the case is skipped when it fails.
             // It is also skipped when the effective user already is 65534, since the folder would
             // then be that user's own.
             return ::chown(folder.c_str(), 65534, 65534) == 0 && ::geteuid() != 65534;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(cache.Path() / "Gaming device");
        if (!c.prepare(Expected()))
            continue;  // needs rights this run does not have
        // An empty path is how both functions refuse the folder.
        EXPECT_EQ(UpdatePaths::InstallerFolder(), fs::path());
        EXPECT_EQ(UpdatePaths::LocalInstallerPath("MS"), fs::path());
    }
}

} // namespace
