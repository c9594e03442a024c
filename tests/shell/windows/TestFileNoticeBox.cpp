/*
 * Tests FileNoticeBox, which turns the notices recorded in a FileNotices hub into message boxes on
 * its owner widget. Each test has its own hub and a shown owner. Messages are captured through the
 * Dialogs test hooks, answered from a queue and drained by Shown. The tests check that failures
 * from another thread merge into one box, that a file failing again stays silent until it is
 * saved, that long lists end with a count, the wording of each notice kind, that a box waits for
 * its owner to be shown, and that a failed background save reaches the process-wide hub.
 */
#include "GuiWait.h"
#include "TempFolder.h"
#include "WindowsFixture.h"
#include "platform/FileNotices.h"
#include "profiles/JsonFile.h"
#include "shell/windows/FileNoticeBox.h"
#include "shell/windows/SkinSettingsFile.h"

#include "ReadOnlyFolder.h"

#include <QWidget>

#include <cerrno>
#include <thread>

namespace {

struct FileNoticeBoxTest : WindowsFixture {
    FileNotices hub;
    QWidget owner;

    // The owner is shown at once because a box waits for a visible owner, as the start-up test
    // below checks.
    FileNoticeBoxTest() { owner.show(); }

    // The boxes shown so far (each answered from the queue).
    std::vector<QString> Shown()
    {
        std::vector<QString> texts;
        for (const auto& shown : Dialogs::TakeShownMessages())
            texts.push_back(shown.text);
        return texts;
    }
};

} // namespace

// A storm of failed saves on a worker thread: one box on the window's
// thread, naming the profile, the reason and the file; a file that fails
// again stays quiet until it has been saved once more.
TEST_F(FileNoticeBoxTest, FailuresFromAnyThreadShowOneBoxThatSaysWhatAndWhy)
{
    TempFolder dir;
    Json::Value list;
    // The profile list maps the profile's file to its name, so the message can say "Night game"
    // instead of the file name.
    list["profilelist"][0]["profilename"] = "Night game";
    list["profilelist"][0]["profileUUID"] = "2024_01_01_00_00_00_000";
    ASSERT_TRUE(StoreJsonFileChecked(dir / "ProfileList.ini", list));
    const auto profile = dir / "2024_01_01_00_00_00_000.Json";

    // One answer is queued for each box the test might see.
    for (int i = 0; i < 3; ++i)
        Dialogs::QueueMessageBoxAnswer(1);
    const FileNoticeBox box(&owner, hub);
    // A worker thread reports 100 failures; the box must still appear once, on the owner's thread.
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            hub.SaveFailed(profile, EROFS);
            hub.SaveFailed(dir / "ProfileList.ini", ENOSPC);
        }
    });
    worker.join();
    std::vector<QString> shown;
    // The assignment inside the wait keeps the drained messages once the box appears.
    GD_WAIT_TRUE(!(shown = Shown()).empty());
    ASSERT_EQ(shown.size(), 1u);
    const QString& text = shown[0];
    EXPECT_TRUE(text.contains(QStringLiteral("The profile \u201cNight game\u201d could not be saved"))) << text.toStdString();
    EXPECT_TRUE(text.contains(T("file_reason_read_only_text")));
    EXPECT_TRUE(text.contains(QStringLiteral("The profile list could not be saved")));
    EXPECT_TRUE(text.contains(T("file_reason_disk_full_text")));
    EXPECT_TRUE(text.contains(QString::fromStdString(profile.string())));

    // The same file is still failing, so no new box may appear within the 50 ms wait.
    hub.SaveFailed(profile, EROFS);
    QTest::qWait(50);
    EXPECT_TRUE(Shown().empty()) << "still failing: said already";
    // Saved clears the file's failing state, so the next failure is reported again, this time with
    // the permission reason.
    hub.Saved(profile);
    hub.SaveFailed(profile, EACCES);
    GD_WAIT_TRUE(!(shown = Shown()).empty());
    EXPECT_TRUE(shown[0].contains(T("file_reason_no_permission_text")));
}

TEST_F(FileNoticeBoxTest, ManyFilesAreCountedAndRepairsAreTold)
{
    Dialogs::QueueMessageBoxAnswer(1);
    const FileNoticeBox box(&owner, hub);
    // With kMaxShown + 3 files, kMaxShown are named and the remaining 3 appear only as a count.
    for (size_t i = 0; i < FileNoticeBox::kMaxShown + 3; ++i)
        hub.SaveFailed("/data/mouse/" + std::to_string(i) + ".mac", EIO);
    std::vector<QString> shown;
    GD_WAIT_TRUE(!(shown = Shown()).empty());
    EXPECT_EQ(shown[0].count(T("file_subject_macro_text")), static_cast<int>(FileNoticeBox::kMaxShown));
    EXPECT_TRUE(shown[0].contains(T("file_notice_more_text").arg(3)));

    struct Case {
        FileNotice notice;
        QString words;
    } cases[] = {
        {{FileNotice::Kind::ProfileListRebuilt, "/d/ProfileList.ini", 0, "/d/ProfileList.ini.damaged-x", 2, },
         T("profile_list_damaged_text").arg(QStringLiteral("/d/ProfileList.ini.damaged-x")) + QLatin1Char(' ')
             + T("profile_list_rebuilt_text").arg(2)},
        {{FileNotice::Kind::ProfileListRebuilt, "/d/ProfileList.ini", 0, {}, 0},
         T("profile_list_unreadable_text") + QLatin1Char(' ') + T("profile_list_new_text")},
        {{FileNotice::Kind::EmulatorStateReset, "/d/demo.state", 0, "/d/demo.state.damaged-1", 0},
         T("emulator_state_reset_text").arg(QStringLiteral("/d/demo.state.damaged-1"))},
        {{FileNotice::Kind::SaveFailed, "/c/settings.json", FileNotice::kDamagedFile, {}, 0},
         T("file_subject_settings_text")},
        {{FileNotice::Kind::SaveFailed, "/d/main.ini", EROFS, {}, 0}, T("file_subject_background_text")},
    };
    for (const auto& c : cases) {
        // MessageOf is called directly with an empty second text; in no case may an unfilled %1
        // remain.
        const QString text = FileNoticeBox::MessageOf(c.notice, QString());
        EXPECT_TRUE(text.contains(c.words)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("%1"))) << text.toStdString();
    }
}

// A notice recorded before the window had a box waits for it, and the box
// waits for the window to show itself, so that the window does not cover it.
TEST_F(FileNoticeBoxTest, ANoticeFromTheStartShowsOnceTheWindowIsThere)
{
    // The owner is hidden before the box exists, so the notice recorded next cannot be shown yet.
    owner.hide();
    FileNotice reset;
    reset.kind = FileNotice::Kind::EmulatorStateReset;
    reset.file = "/d/demo.state";
    reset.keptAs = "/d/demo.state.damaged-1";
    // The notice is recorded before the box is constructed, and the box must still pick it up.
    hub.Record(reset);
    Dialogs::QueueMessageBoxAnswer(1);
    const FileNoticeBox box(&owner, hub);
    QTest::qWait(100);
    EXPECT_TRUE(Shown().empty()) << "the window is not there yet";
    owner.show();
    std::vector<QString> shown;
    GD_WAIT_TRUE(!(shown = Shown()).empty());
    EXPECT_TRUE(shown[0].contains(QStringLiteral("/d/demo.state.damaged-1")));
}

// main.ini on a read-only data folder: the background save says so.
TEST_F(FileNoticeBoxTest, ABackgroundThatCannotBeSavedIsTold)
{
    TempFolder root;
    FileNotices& global = FileNotices::Instance();
    // The process-wide hub is reset before and after the test, so notices from other tests do not
    // mix in.
    global.Reset();
    std::vector<FileNotice> heard;
    global.AddListener([&heard](const FileNotice& n) { heard.push_back(n); });
    const SkinSettingsFile file(root.Path());
    // The first write succeeds while the folder is still writable.
    ASSERT_TRUE(file.Write(1, QStringLiteral("common/bg1.png")));
    {
        // The folder is read-only only inside this block; the successful write after the block
        // shows it is writable again.
        const ReadOnlyFolder readOnly(file.Path().parent_path());
        EXPECT_FALSE(file.Write(0, QStringLiteral("common/background.png")));
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].file, file.Path());
    // Writing into the read-only folder is reported as EACCES, not EROFS.
    EXPECT_EQ(heard[0].error, EACCES);
    EXPECT_TRUE(file.Write(0, QStringLiteral("common/background.png")));
    // A successful save clears the failing state for that file.
    EXPECT_FALSE(global.IsFailing(file.Path()));
    global.Reset();
}
