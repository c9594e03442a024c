/*
 * Checks the hub that tells listeners about failed saves and repaired files. Repeated failures of
 * one file give one notice until a save of it succeeds, and a path spelled with .. counts as the
 * same file. Notices recorded before any listener wait in a queue of at most kMaxWaiting, which
 * drops the oldest. A listener runs on whichever thread records the notice, which Heard shows by
 * keeping each notice's thread id.
 */
#include "platform/FileNotices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>
#include <vector>

namespace {

struct Heard {
    std::vector<FileNotice> notices;
    std::vector<std::thread::id> threads;
};

// Returns the id that RemoveListener takes later. The lambda holds `heard` by reference, so
// `heard` must outlive the registration.
int Listen(FileNotices& hub, Heard& heard)
{
    return hub.AddListener([&heard](const FileNotice& notice) {
        heard.notices.push_back(notice);
        heard.threads.push_back(std::this_thread::get_id());
    });
}

} // namespace

TEST(FileNotices, AFailingFileIsToldOnceUntilASaveOfItSucceeds)
{
    FileNotices hub;
    Heard heard;
    Listen(hub, heard);
    for (int i = 0; i < 20; ++i)
        hub.SaveFailed("/data/mouse/p.Json", EROFS);
    // A .. spelling of the same file must not give a second notice, so paths are compared in a
    // normalised form.
    hub.SaveFailed("/data/mouse/../mouse/p.Json", EROFS);
    hub.SaveFailed("/data/mouse/ProfileList.ini", EROFS);
    ASSERT_EQ(heard.notices.size(), 2u) << "a storm of failed saves of one file is one notice";
    EXPECT_EQ(heard.notices[0].file, "/data/mouse/p.Json");
    EXPECT_EQ(heard.notices[0].error, EROFS);
    EXPECT_TRUE(hub.IsFailing("/data/mouse/p.Json"));

    // An error of 0 counts as success and clears the failing state. A nonzero error, as in the
    // next call, is told like SaveFailed.
    hub.SaveOutcome("/data/mouse/p.Json", 0);
    EXPECT_FALSE(hub.IsFailing("/data/mouse/p.Json"));
    hub.SaveOutcome("/data/mouse/p.Json", ENOSPC);
    ASSERT_EQ(heard.notices.size(), 3u) << "after a good save a new failure is told again";
    EXPECT_EQ(heard.notices[2].error, ENOSPC);
}

TEST(FileNotices, NoticesWaitForTheFirstListenerAndComeOnTheRecordingThread)
{
    FileNotices hub;
    FileNotice rebuilt;
    rebuilt.kind = FileNotice::Kind::ProfileListRebuilt;
    rebuilt.file = "/data/mouse/ProfileList.ini";
    rebuilt.count = 3;
    hub.Record(rebuilt);
    // With no listener, one Record plus kMaxWaiting + 5 failures queue kMaxWaiting + 6 notices.
    // Only the newest kMaxWaiting are delivered, so the rebuilt notice and failures f0 to f4 are
    // dropped and the last one is f(kMaxWaiting + 4).
    for (size_t i = 0; i < FileNotices::kMaxWaiting + 5; ++i)
        hub.SaveFailed("/data/f" + std::to_string(i), EACCES);

    Heard heard;
    const int id = Listen(hub, heard);
    ASSERT_EQ(heard.notices.size(), FileNotices::kMaxWaiting) << "the oldest are dropped beyond the bound";
    EXPECT_EQ(heard.notices.back().file, "/data/f" + std::to_string(FileNotices::kMaxWaiting + 4));

    // Resetting `heard` in place keeps the object the listener refers to, so later notices still
    // land here.
    heard = {};
    std::thread worker([&hub] { hub.SaveFailed("/data/worker.Json", EIO); });
    const std::thread::id workerId = worker.get_id();
    // Joining before the checks makes the listener's writes happen first. The recorded id must be
    // the worker's, so the listener ran on the recording thread itself.
    worker.join();
    ASSERT_EQ(heard.threads.size(), 1u);
    EXPECT_EQ(heard.threads[0], workerId);

    hub.RemoveListener(id);
    hub.SaveFailed("/data/after.Json", EIO);
    EXPECT_EQ(heard.notices.size(), 1u) << "a removed listener hears nothing more";
}

TEST(FileNotices, DescribeSaysWhatAndWhy)
{
    // Fields are kind, file, error, kept copy and count. Each case lists substrings that Describe
    // must include: the path and the errno message, "damaged" for kDamagedFile, the kept copy's
    // path and the profile count for a rebuilt list.
    struct Case {
        FileNotice notice;
        std::vector<std::string> words;
    } cases[] = {
        {{FileNotice::Kind::SaveFailed, "/d/p.Json", ENOSPC, {}, 0}, {"/d/p.Json", "No space left on device"}},
        {{FileNotice::Kind::SaveFailed, "/c/settings.json", FileNotice::kDamagedFile, {}, 0}, {"damaged"}},
        {{FileNotice::Kind::ProfileListRebuilt, "/d/ProfileList.ini", 0, "/d/ProfileList.ini.damaged-x", 2},
         {"kept as /d/ProfileList.ini.damaged-x", "2 profile files"}},
        {{FileNotice::Kind::EmulatorStateReset, "/d/s.state", 0, "/d/s.state.damaged-1", 0},
         {"/d/s.state.damaged-1", "fresh memories"}},
    };
    for (const auto& c : cases) {
        const std::string text = c.notice.Describe();
        for (const std::string& word : c.words)
            EXPECT_NE(text.find(word), std::string::npos) << text;
    }
}
