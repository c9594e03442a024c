#pragma once

#include "update/UpdateInfo.h"
#include "update/UpdateItem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// State of one row of the update list.
enum class UpdateRowState : uint32_t {
    Current = 0,       // "LessUpdateText"
    NeedUpdate = 1,    // "NeedUpdateText"
    NeedUpdate2 = 2,   // "NeedUpdateText"
    DownloadWait = 3,  // "DownloadWaitText"
    Downloading = 4,   // "DownloadIngText"
    DownloadOk = 5,    // "DownloadOkText"
    Updating = 6,      // "UpdateIngText"
    UpdateOk = 7,      // "UpdateOkText"
    UpdateFail = 8,    // "UpdateFailText"
};

// Overall state of the update check.
enum class UpdateState : uint32_t {
    Checking = 0,     // "GetUpdateInfoText"
    HaveUpdates = 1,  // "HaveUpdateInfoText"
    NoInfo = 2,       // "NoUpdateInfoText"
    Updating = 3,     // "ISUpdateINGText"
    UpToDate = 4,     // "UpdateIsLastText" followed by the last check date
};

// One row of the update list.
struct UpdateRow {
    std::string name;                // "check_name_select"
    std::string currentVersionText;  // "OldRev"
    std::string serverVersionText;   // "updateRev"
    std::string progressText;        // "update_progress_value"
    UpdateRowState state = UpdateRowState::UpdateOk;
    bool selected = false;    // the row's selection box
    bool selectable = false;  // whether the selection box is enabled
    // The server gave no answer for this item: the row keeps state 7 (the
    // window may close) but says it was not checked rather than up to date.
    bool unanswered = false;
    // A newer version that nothing here can install: the user gets it from
    // the download address.
    bool manual = false;
    // The installer stopped reporting on this row, or the user stopped
    // waiting for it: the row failed without a report.
    bool abandoned = false;
    std::string downloadPath;
    std::string installerPath;
};

// The update list and its overall state, without widgets: the settings
// window shows it, the update thread fills it, the user's choices and the
// installer's reports change it.
class UpdateListModel {
public:
    static const char* RowStateTextKey(UpdateRowState state);
    static const char* StateTextKey(UpdateState state);
    // Rows in these states are shown grey.
    static bool IsGrey(UpdateRowState state);
    static bool ShowsProgress(UpdateRowState state);
    static bool ShowsDoneMark(UpdateRowState state);

    // A new check: overall state 0 and one row per item with state 7, the
    // item's name and its current version text.
    void Begin(const std::vector<UpdateItem>& items);
    // A query's answer for a row (the row keeps its name).
    void SetResult(size_t row, const UpdateInfo& info);
    // The server did not answer for this row's item.
    void SetUnanswered(size_t row);
    // The text key of a row's status: its state's, "UpdateNotCheckedText" for
    // a row the server did not answer, "UpdateNoAnswerText" for an abandoned one.
    static const char* RowTextKey(const UpdateRow& row);
    // The row's download address when it is a web address (http or https);
    // empty otherwise.
    static std::string WebDownloadAddress(const UpdateRow& row);

    // Whether an installer program can install updates here (set before the
    // check ends). Without one, rows with news are not offered for
    // installation: they are marked manual.
    void SetInstallerAvailable(bool available) { m_installerAvailable = available; }
    bool InstallerAvailable() const { return m_installerAvailable; }
    // The end of the check: rows with news become selectable and selected
    // (or manual, without an installer).
    void Finish(size_t failures);
    // Some row has news that the user has to get by hand.
    bool HasManualUpdates() const;

    // The user ticks or clears a row's selection box (ignored while it is disabled).
    void SetRowSelected(size_t row, bool selected);
    // "update_fw_and_ap": to the confirmation page.
    void OpenUpdatePage();
    // "update_OK_btn": queue the selected rows, lock the others, back to page 0.
    void ConfirmUpdate();

    // A report of the installer program (wParam 1 done, 2 and 3 failed,
    // 4 progress with lParam the percentage); other values are ignored.
    // The install ends when no row is left queued or in progress.
    void OnInstallerReport(uint32_t wParam, int64_t lParam);
    // A row is queued or being installed: the installer's reports are awaited.
    bool WaitingForInstaller() const;
    // Stops waiting for the installer (it stopped reporting, or the user gave
    // up): every queued or running row fails as abandoned and the install ends.
    void AbandonInstall();

    // Closing the window is refused while a row is queued or being installed.
    bool CanClose() const;

    const std::vector<UpdateRow>& Rows() const { return m_rows; }
    UpdateState State() const { return m_state; }
    void SetLastCheckDate(std::string date) { m_lastCheckDate = std::move(date); }
    const std::string& LastCheckDate() const { return m_lastCheckDate; }
    bool UpdateButtonEnabled() const { return m_buttonEnabled; }
    bool UpdateButtonVisible() const { return m_buttonVisible; }
    int Page() const { return m_page; }
    // The row the installer's reports are about: the first queued or running one.
    std::optional<size_t> CurrentRow() const;

private:
    void SetRowState(UpdateRow& row, UpdateRowState state);
    void RefreshButton();
    // No row is left to install: the rows not up to date can be chosen again.
    void EndInstall();

    std::vector<UpdateRow> m_rows;
    UpdateState m_state = UpdateState::Checking;
    std::string m_lastCheckDate;
    bool m_buttonEnabled = false;
    bool m_buttonVisible = false;
    bool m_installerAvailable = false;
    int m_page = 0;
};
