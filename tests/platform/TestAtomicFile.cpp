/*
 * Checks that ReplaceFileContents returns the errno of whichever step fails, and that the previous
 * contents stay with no temporary file left behind. The failures come from a missing folder, a
 * folder where the file should be, a read-only folder, and a file-size limit set in a forked
 * child.
 */
#include "ReadOnlyFolder.h"
#include "TempFolder.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t EntryCount(const std::filesystem::path& folder)
{
    size_t n = 0;
    // Counts only top-level entries; the entry itself is unused.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

// Every step that can fail says why, and leaves the old file and no temporary file.
TEST(AtomicFile, EachFailingStepGivesItsReasonAndLeavesTheOldFile)
{
    TempFolder dir;
    const auto file = dir / "a.json";
    ASSERT_EQ(ReplaceFileContents(file, "old"), 0);

    EXPECT_EQ(ReplaceFileContents(dir / "missing" / "a.json", "x"), ENOENT) << "no folder: the temporary file";
    std::filesystem::create_directories(dir / "taken" / "inside");
    EXPECT_EQ(ReplaceFileContents(dir / "taken", "x"), EISDIR) << "a folder in the way: the rename";
    {
        const ReadOnlyFolder readOnly(dir.Path());
        EXPECT_EQ(ReplaceFileContents(file, "new"), EACCES) << "read-only folder";
    }
    EXPECT_EQ(Contents(file), "old");
    // The two entries are a.json and the taken folder. The missing folder was never created.
    EXPECT_EQ(EntryCount(dir.Path()), 2u) << "a.json and the folder in the way; no temporary file";

    // A write cut short, as on a full disk: the file size limit stops it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, writing past the limit fails with EFBIG instead of killing the
        // child. The limit is 2 bytes, both soft and hard.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2, 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(ReplaceFileContents(file, "longer than two bytes") == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the short write is reported with its errno";
    EXPECT_EQ(Contents(file), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
}
