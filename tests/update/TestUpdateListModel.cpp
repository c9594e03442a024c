/*
 * Tests UpdateListModel as a state machine driven in a fixed order. SetInstallerAvailable comes
 * before Begin, which lists the rows; SetResult fills them, and Finish with the count of failed
 * queries sets the overall state. Then row choices and ConfirmUpdate queue rows for the installer.
 * OnInstallerReport, or AbandonInstall, walks the queue and sets each row's outcome. CanClose, the
 * button state and RowTextKey are checked at each step, as are the manual mode used without an
 * installer and the filter on download addresses.
 */
#include "update/UpdateItemBuilder.h"
#include "update/UpdateListModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using S = UpdateRowState;

// A reply for a newer item. currentVersionText matches the mouse row so a success can be seen to
// replace it.
UpdateInfo Newer(const char* serverText)
{
    UpdateInfo info;
    info.status = UpdateInfo::kNewerAvailable;
    info.currentVersionText = "V0105";
    info.serverVersionText = serverText;
    info.downloadPath = "http://h/file";
    return info;
}

// Three rows (MS, T62, AP) after a check in which the given rows had news,
// with an installer program that can install them unless told otherwise.
UpdateListModel CheckedModel(const std::vector<size_t>& newer, bool installer = true)
{
    // Mouse firmware 0x0105 and pad firmware 0x0101 plus program 1005. ItemsToQuery drops the
    // absent keyboard, so the rows are MS (0), T62 (1) and AP (2).
    const auto items = ItemsToQuery(BuildUpdateItems({{0x320F, 0x221C, 0x0105}, {0x320F, 0x1004, 0x0101}}, 1005));
    UpdateListModel model;
    model.SetInstallerAvailable(installer);
    model.Begin(items);
    for (size_t row : newer)
        model.SetResult(row, Newer(row == 2 ? "1.0.0.6" : "V0106"));
    model.Finish(0);
    return model;
}

std::vector<S> States(const UpdateListModel& model)
{
    std::vector<S> states;
    for (const auto& row : model.Rows())
        states.push_back(row.state);
    return states;
}

TEST(UpdateListModel, BeginListsEveryItemAsUpToDate)
{
    const auto items = ItemsToQuery(BuildUpdateItems({{0x320F, 0x221C, 0x0105}}, 1005));
    UpdateListModel model;
    model.Begin(items);
    // The state stays Checking until Finish.
    EXPECT_EQ(model.State(), UpdateState::Checking);
    ASSERT_EQ(model.Rows().size(), 2u);
    EXPECT_EQ(model.Rows()[0].name, "MS");
    EXPECT_EQ(model.Rows()[0].currentVersionText, "V0105");
    EXPECT_EQ(model.Rows()[1].name, "AP");
    EXPECT_EQ(model.Rows()[1].currentVersionText, "V1005");
    for (const auto& row : model.Rows()) {
        // Before any result every row reads as up to date and cannot be ticked.
        EXPECT_EQ(row.state, S::UpdateOk);
        EXPECT_EQ(row.serverVersionText, "");
        EXPECT_FALSE(row.selectable);
    }
}

TEST(UpdateListModel, FinishGivesTheOverallState)
{
    struct Case {
        const char* what;
        std::vector<size_t> newer;
        size_t failures;
        UpdateState state;
    };
    // Failures equal to the three rows give NoInfo. Any fewer with nothing newer give UpToDate. A
    // newer row gives HaveUpdates, even with two failures.
    const Case cases[] = {
        {"every query failed", {}, 3, UpdateState::NoInfo},
        {"some failed, none newer", {}, 1, UpdateState::UpToDate},
        {"all answered, none newer", {}, 0, UpdateState::UpToDate},
        {"one newer", {1}, 2, UpdateState::HaveUpdates},
    };
    const auto items = ItemsToQuery(BuildUpdateItems({{0x320F, 0x221C, 0x0105}, {0x320F, 0x1004, 0x0101}}, 1005));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateListModel model;
        model.SetInstallerAvailable(true);
        model.Begin(items);
        for (size_t row : c.newer)
            model.SetResult(row, Newer("V0106"));
        model.Finish(c.failures);
        EXPECT_EQ(model.State(), c.state);
        // A newer row is both selectable and ticked by default, and only it shows the server
        // version.
        for (size_t i = 0; i < model.Rows().size(); ++i) {
            const bool isNewer = std::find(c.newer.begin(), c.newer.end(), i) != c.newer.end();
            EXPECT_EQ(model.Rows()[i].selectable, isNewer) << i;
            EXPECT_EQ(model.Rows()[i].selected, isNewer) << i;
            EXPECT_EQ(model.Rows()[i].serverVersionText, isNewer ? "V0106" : "") << i;
        }
        EXPECT_EQ(model.UpdateButtonEnabled(), !c.newer.empty());
    }
}

TEST(UpdateListModel, ChoicesQueueTheSelectedRowsAndLockTheOthers)
{
    UpdateListModel model = CheckedModel({0, 1, 2});
    model.SetRowSelected(1, false);
    EXPECT_TRUE(model.UpdateButtonEnabled());
    model.OpenUpdatePage();
    EXPECT_EQ(model.Page(), 1);
    model.ConfirmUpdate();
    // Ticked rows wait for download. Unticked row 1 stays NeedUpdate but is locked while the
    // install runs, the page returns to 0 and the button goes off.
    EXPECT_EQ(States(model), (std::vector<S>{S::DownloadWait, S::NeedUpdate, S::DownloadWait}));
    EXPECT_FALSE(model.Rows()[1].selectable);
    EXPECT_FALSE(model.UpdateButtonEnabled());
    EXPECT_EQ(model.Page(), 0);
    EXPECT_EQ(model.State(), UpdateState::Updating);

    // Clearing every row disables the button; a locked row cannot be ticked.
    UpdateListModel other = CheckedModel({0});
    // Only row 0 is newer here, so after unticking it nothing is ticked. Row 1 was never
    // selectable and ignores the tick.
    other.SetRowSelected(0, false);
    EXPECT_FALSE(other.UpdateButtonEnabled());
    other.SetRowSelected(1, true);
    EXPECT_FALSE(other.Rows()[1].selected);
}

TEST(UpdateListModel, InstallerReportsWalkThroughTheQueuedRows)
{
    UpdateListModel model = CheckedModel({0, 2});
    model.ConfirmUpdate();
    // The first queued row in row order is the one being installed.
    ASSERT_EQ(model.CurrentRow(), 0u);

    // Report code 4 carries a percentage, which becomes the row's progress text.
    model.OnInstallerReport(4, 42);
    EXPECT_EQ(model.Rows()[0].progressText, "42%");

    // Code 1 is success. The row takes the server version as its current one, drops the server
    // text and its tick, and the install moves on to row 2.
    model.OnInstallerReport(1, 0);
    EXPECT_EQ(model.Rows()[0].state, S::UpdateOk);
    EXPECT_EQ(model.Rows()[0].currentVersionText, "V0106");
    EXPECT_EQ(model.Rows()[0].serverVersionText, "");
    EXPECT_FALSE(model.Rows()[0].selected);
    EXPECT_EQ(model.State(), UpdateState::Updating);  // the program row is still selected and pending
    ASSERT_EQ(model.CurrentRow(), 2u);

    model.OnInstallerReport(1, 0);
    EXPECT_EQ(States(model), (std::vector<S>{S::UpdateOk, S::UpdateOk, S::UpdateOk}));
    EXPECT_EQ(model.State(), UpdateState::UpToDate);
    EXPECT_FALSE(model.CurrentRow().has_value());
    // With CurrentRow empty, even the failing code 3 is ignored.
    model.OnInstallerReport(3, 0);  // nothing left to fail
    EXPECT_EQ(States(model), (std::vector<S>{S::UpdateOk, S::UpdateOk, S::UpdateOk}));
}

TEST(UpdateListModel, FinishedInstallReopensTheRowsLeftOver)
{
    UpdateListModel model = CheckedModel({0, 2});
    model.SetRowSelected(2, false);
    model.ConfirmUpdate();
    EXPECT_FALSE(model.Rows()[2].selectable);
    model.OnInstallerReport(1, 0);
    // Row 2 stays newer but was left out. Once the queue empties it unlocks, which keeps the state
    // at HaveUpdates.
    EXPECT_TRUE(model.Rows()[2].selectable);
    EXPECT_EQ(model.State(), UpdateState::HaveUpdates);
}

TEST(UpdateListModel, FailedInstallMarksTheRowAndEndsTheInstallWhenNothingIsLeft)
{
    // Codes 2 and 3 both fail the current row and move on to the next.
    for (uint32_t wParam : {2u, 3u}) {
        SCOPED_TRACE(wParam);
        UpdateListModel model = CheckedModel({0, 2});
        model.ConfirmUpdate();
        model.OnInstallerReport(wParam, 0);
        EXPECT_EQ(model.Rows()[0].state, S::UpdateFail);
        EXPECT_STREQ(UpdateListModel::RowTextKey(model.Rows()[0]), "UpdateFailText");
        EXPECT_EQ(model.State(), UpdateState::Updating) << "the program row is still queued";
        EXPECT_FALSE(model.CanClose());

        model.OnInstallerReport(wParam, 0);
        EXPECT_EQ(States(model), (std::vector<S>{S::UpdateFail, S::UpdateOk, S::UpdateFail}));
        EXPECT_EQ(model.State(), UpdateState::HaveUpdates);
        // The window may close only once no queued row is left.
        EXPECT_TRUE(model.CanClose());
        EXPECT_TRUE(model.Rows()[0].selectable);

        // A failed row can be tried again.
        EXPECT_TRUE(model.UpdateButtonEnabled());
        model.ConfirmUpdate();
        // ConfirmUpdate queues both failed rows again, since they are still ticked.
        EXPECT_EQ(States(model), (std::vector<S>{S::DownloadWait, S::UpdateOk, S::DownloadWait}));
    }
}

TEST(UpdateListModel, AbandonedInstallFailsTheWaitingRowsAndLetsTheWindowClose)
{
    UpdateListModel model = CheckedModel({0, 2});
    model.ConfirmUpdate();
    model.OnInstallerReport(4, 30);
    ASSERT_TRUE(model.WaitingForInstaller());
    EXPECT_FALSE(model.CanClose());

    // After 30% progress, abandoning marks every waiting row failed. RowTextKey then gives
    // "UpdateNoAnswerText", apart from the "UpdateFailText" of a reported failure.
    model.AbandonInstall();
    EXPECT_FALSE(model.WaitingForInstaller());
    EXPECT_TRUE(model.CanClose());
    EXPECT_EQ(States(model), (std::vector<S>{S::UpdateFail, S::UpdateOk, S::UpdateFail}));
    EXPECT_STREQ(UpdateListModel::RowTextKey(model.Rows()[0]), "UpdateNoAnswerText");
    EXPECT_EQ(model.State(), UpdateState::HaveUpdates);
    // A late report of the installer changes nothing.
    model.OnInstallerReport(1, 0);
    EXPECT_EQ(model.Rows()[0].state, S::UpdateFail);

    // Tried again, the row waits afresh.
    model.ConfirmUpdate();
    EXPECT_EQ(model.Rows()[0].state, S::DownloadWait);
    EXPECT_STREQ(UpdateListModel::RowTextKey(model.Rows()[0]), "DownloadWaitText");
    // Queuing a row again also clears the progress text it kept from the abandoned run.
    EXPECT_EQ(model.Rows()[0].progressText, "");
}

TEST(UpdateListModel, WithoutAnInstallerNewsAreForTheUserToFetch)
{
    // Without an installer, newer rows are marked manual and left at NeedUpdate without a tick.
    // The button is hidden, and ticking, opening the page or confirming changes nothing.
    UpdateListModel model = CheckedModel({0, 2}, false);
    EXPECT_EQ(model.State(), UpdateState::HaveUpdates);
    EXPECT_TRUE(model.HasManualUpdates());
    for (size_t row : {0u, 2u}) {
        EXPECT_TRUE(model.Rows()[row].manual) << row;
        EXPECT_FALSE(model.Rows()[row].selectable) << row;
        EXPECT_FALSE(model.Rows()[row].selected) << row;
        EXPECT_EQ(model.Rows()[row].state, S::NeedUpdate) << row;
    }
    EXPECT_FALSE(model.Rows()[1].manual);
    EXPECT_FALSE(model.UpdateButtonEnabled());
    EXPECT_FALSE(model.UpdateButtonVisible());
    model.SetRowSelected(0, true);
    model.OpenUpdatePage();
    model.ConfirmUpdate();
    EXPECT_EQ(model.Page(), 0);
    EXPECT_FALSE(model.WaitingForInstaller());
    EXPECT_TRUE(model.CanClose());
    EXPECT_FALSE(CheckedModel({}, false).HasManualUpdates());
}

TEST(UpdateListModel, OnlyAPlainWebAddressIsOfferedForDownload)
{
    // Only http or https, in any letter case, with something after "//" is offered. So are no
    // spaces or control characters, and a path of 3000 characters is too long; anything refused
    // gives an empty address.
    const std::pair<std::string, std::string> cases[] = {
        {"https://example.org/fw/ms.bin", "https://example.org/fw/ms.bin"},
        {"HTTP://example.org/a", "HTTP://example.org/a"},
        {"http://", ""},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"/tmp/ms.exe", ""},
        {"https://example.org/a b", ""},
        {"https://example.org/\x01", ""},
        {"https://example.org/" + std::string(3000, 'a'), ""},
    };
    for (const auto& [path, offered] : cases) {
        UpdateRow row;
        row.downloadPath = path;
        EXPECT_EQ(UpdateListModel::WebDownloadAddress(row), offered) << path;
    }
}

TEST(UpdateListModel, ClosingIsRefusedWhileARowIsBusy)
{
    struct Case {
        S state;
        bool canClose;
    };
    const Case cases[] = {
        {S::Current, false}, {S::NeedUpdate, true}, {S::NeedUpdate2, true}, {S::DownloadWait, false},
        {S::Downloading, false}, {S::DownloadOk, false}, {S::Updating, false}, {S::UpdateOk, true}, {S::UpdateFail, true},
    };
    for (const auto& c : cases) {
        // The status number is cast from the row state, so SetResult on checked row 1 puts that
        // state on it. Current and the download and install states block closing; a model with no
        // rows may always close.
        SCOPED_TRACE(static_cast<int>(c.state));
        UpdateListModel model = CheckedModel({});
        UpdateInfo info;
        info.status = static_cast<uint32_t>(c.state);
        model.SetResult(1, info);
        EXPECT_EQ(model.CanClose(), c.canClose);
    }
    EXPECT_TRUE(UpdateListModel().CanClose());
}

} // namespace
