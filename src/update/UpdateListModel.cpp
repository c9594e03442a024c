/*
 * Keeps the rows of the update list and the overall check state, and moves them through the check,
 * the user's choice and the installer's reports. Begin makes one row per item, SetResult and
 * SetUnanswered fill rows as answers arrive, and Finish offers rows with news for selection or
 * marks them manual. ConfirmUpdate queues the ticked rows. OnInstallerReport then advances the
 * first queued or running row until none is left, and EndInstall reopens the unfinished rows.
 * RefreshButton ties the update button to whether any row is ticked.
 */
#include "update/UpdateListModel.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

bool NeedsUpdate(UpdateRowState state)
{
    return state == UpdateRowState::NeedUpdate || state == UpdateRowState::NeedUpdate2;
}

bool InProgress(UpdateRowState state)
{
    // This relies on the enum's order: states 3 to 6 (DownloadWait, Downloading, DownloadOk,
    // Updating) count as queued or running.
    return state >= UpdateRowState::DownloadWait && state <= UpdateRowState::Updating;
}

} // namespace

const char* UpdateListModel::RowStateTextKey(UpdateRowState state)
{
    switch (state) {
    case UpdateRowState::Current: return "LessUpdateText";
    case UpdateRowState::NeedUpdate:
    case UpdateRowState::NeedUpdate2: return "NeedUpdateText";
    case UpdateRowState::DownloadWait: return "DownloadWaitText";
    case UpdateRowState::Downloading: return "DownloadIngText";
    case UpdateRowState::DownloadOk: return "DownloadOkText";
    case UpdateRowState::Updating: return "UpdateIngText";
    case UpdateRowState::UpdateOk: return "UpdateOkText";
    case UpdateRowState::UpdateFail: return "UpdateFailText";
    }
    // A value outside the enum gives an empty key.
    return "";
}

const char* UpdateListModel::StateTextKey(UpdateState state)
{
    switch (state) {
    case UpdateState::Checking: return "GetUpdateInfoText";
    case UpdateState::HaveUpdates: return "HaveUpdateInfoText";
    case UpdateState::NoInfo: return "NoUpdateInfoText";
    case UpdateState::Updating: return "ISUpdateINGText";
    case UpdateState::UpToDate: return "UpdateIsLastText";
    }
    return "";
}

bool UpdateListModel::IsGrey(UpdateRowState state)
{
    return state == UpdateRowState::Current || state == UpdateRowState::UpdateOk;
}

bool UpdateListModel::ShowsProgress(UpdateRowState state)
{
    return state == UpdateRowState::Downloading || state == UpdateRowState::Updating;
}

bool UpdateListModel::ShowsDoneMark(UpdateRowState state)
{
    return state == UpdateRowState::DownloadOk;
}

void UpdateListModel::Begin(const std::vector<UpdateItem>& items)
{
    m_state = UpdateState::Checking;
    m_rows.clear();
    m_page = 0;
    m_buttonEnabled = false;
    m_buttonVisible = false;
    for (const UpdateItem& item : items) {
        UpdateRow row;
        // The program item's row is always named "AP"; every other row takes the item's name.
        row.name = item.IsProgram() ? "AP" : item.name;
        // Hex-flagged items get their numeric version formatted; the others keep their version
        // text as given.
        row.currentVersionText = item.IsHex() ? FormatVersionText(item.version, true) : item.versionText;
        m_rows.push_back(std::move(row));
    }
}

void UpdateListModel::SetResult(size_t index, const UpdateInfo& info)
{
    if (index >= m_rows.size())
        return;
    UpdateRow& row = m_rows[index];
    row.currentVersionText = info.currentVersionText;
    // kNoNewer leaves the server version blank, so a row that is already current shows no second
    // version.
    row.serverVersionText = info.status == UpdateInfo::kNoNewer ? std::string() : info.serverVersionText;
    row.downloadPath = info.downloadPath;
    row.installerPath = info.installerPath;
    // The query's status number becomes the row state directly, so its values must follow
    // UpdateRowState's numbering.
    SetRowState(row, static_cast<UpdateRowState>(info.status));
}

void UpdateListModel::SetUnanswered(size_t index)
{
    if (index < m_rows.size())
        m_rows[index].unanswered = true;
}

const char* UpdateListModel::RowTextKey(const UpdateRow& row)
{
    // The not-checked text shows only while the row is in state UpdateOk; if the state later
    // changes, the row's state text is used.
    if (row.unanswered && row.state == UpdateRowState::UpdateOk)
        return "UpdateNotCheckedText";
    if (row.abandoned && row.state == UpdateRowState::UpdateFail)
        return "UpdateNoAnswerText";
    return RowStateTextKey(row.state);
}

std::string UpdateListModel::WebDownloadAddress(const UpdateRow& row)
{
    // The address comes from the server: only a plain web address is offered
    // to the browser.
    constexpr size_t kMaxLength = 2048;
    const std::string& path = row.downloadPath;
    // Addresses longer than 2048 characters are refused before any scanning.
    if (path.size() > kMaxLength)
        return {};
    const auto startsWith = [&path](std::string_view prefix) {
        return path.size() > prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), path.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (!startsWith("http://") && !startsWith("https://"))
        return {};
    // Any space, control character or non-ASCII byte rejects the whole address; nothing is escaped
    // or trimmed.
    const bool plain = std::all_of(path.begin(), path.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7F;
    });
    return plain ? path : std::string();
}

void UpdateListModel::Finish(size_t failures)
{
    bool marked = false;
    for (UpdateRow& row : m_rows) {
        // Every row that is neither Current nor UpdateOk counts as news, failed rows included.
        if (row.state != UpdateRowState::UpdateOk && row.state != UpdateRowState::Current) {
            if (m_installerAvailable) {
                row.selectable = true;
                row.selected = true;
            } else {
                row.manual = true;
            }
            marked = true;
        }
    }
    RefreshButton();
    // Example: with three rows, none with news, and failures 3, every query went unanswered, so
    // the state becomes NoInfo; with failures 2 it becomes UpToDate. An empty list also ends as
    // NoInfo.
    if (marked)
        m_state = UpdateState::HaveUpdates;
    else if (failures >= m_rows.size())
        m_state = UpdateState::NoInfo;
    else
        m_state = UpdateState::UpToDate;
}

bool UpdateListModel::HasManualUpdates() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const UpdateRow& row) { return row.manual; });
}

void UpdateListModel::SetRowSelected(size_t index, bool selected)
{
    // Ticks are ignored on rows made unselectable by ConfirmUpdate or by entering state Current.
    if (index >= m_rows.size() || !m_rows[index].selectable)
        return;
    m_rows[index].selected = selected;
    RefreshButton();
}

void UpdateListModel::OpenUpdatePage()
{
    // The confirmation page opens only while some row is ticked.
    if (m_buttonEnabled)
        m_page = 1;
}

void UpdateListModel::ConfirmUpdate()
{
    if (!m_installerAvailable)
        return;
    bool queued = false;
    for (UpdateRow& row : m_rows) {
        // A failed row can be tried again.
        if (!NeedsUpdate(row.state) && row.state != UpdateRowState::UpdateFail)
            continue;
        // Ticked rows restart from DownloadWait with the abandoned flag and progress text cleared.
        // Unticked rows with news stay locked until EndInstall makes them selectable again.
        if (row.selected) {
            SetRowState(row, UpdateRowState::DownloadWait);
            row.abandoned = false;
            row.progressText.clear();
            queued = true;
        } else {
            row.selectable = false;
        }
    }
    m_buttonEnabled = false;
    m_page = 0;
    // When nothing was ticked, the overall state is left as it was.
    if (queued)
        m_state = UpdateState::Updating;
}

std::optional<size_t> UpdateListModel::CurrentRow() const
{
    // This is the first row in states 3 to 6 in list order, so installer reports are applied to
    // rows from the top down.
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [](const UpdateRow& row) { return InProgress(row.state); });
    if (it == m_rows.end())
        return std::nullopt;
    return static_cast<size_t>(it - m_rows.begin());
}

void UpdateListModel::OnInstallerReport(uint32_t wParam, int64_t lParam)
{
    const std::optional<size_t> current = CurrentRow();
    if (!current)
        return;
    UpdateRow& row = m_rows[*current];
    // wParam 1 moves the server version into the current one and marks the row done, and 2 or 3
    // fail it. wParam 4 only sets the progress text (lParam 42 gives "42%") and returns before the
    // end-of-install check.
    switch (wParam) {
    case 1:
        row.currentVersionText = row.serverVersionText;
        row.serverVersionText.clear();
        SetRowState(row, UpdateRowState::UpdateOk);
        row.selected = false;
        break;
    case 2:
    case 3:
        SetRowState(row, UpdateRowState::UpdateFail);
        break;
    case 4:
        row.progressText = std::to_string(lParam) + "%";
        return;
    default:
        return;
    }
    // After a row finishes or fails, the install ends once no row is left in states 3 to 6.
    if (!WaitingForInstaller())
        EndInstall();
}

bool UpdateListModel::WaitingForInstaller() const
{
    return CurrentRow().has_value();
}

void UpdateListModel::AbandonInstall()
{
    if (!WaitingForInstaller())
        return;
    for (UpdateRow& row : m_rows) {
        // Each queued or running row fails and is flagged abandoned, so RowTextKey shows the
        // no-answer text for it.
        if (InProgress(row.state)) {
            SetRowState(row, UpdateRowState::UpdateFail);
            row.abandoned = true;
        }
    }
    EndInstall();
}

void UpdateListModel::EndInstall()
{
    bool remaining = false;
    for (UpdateRow& row : m_rows) {
        // This uses the same news rule as Finish: rows other than Current and UpdateOk can be
        // ticked again.
        if (row.state != UpdateRowState::UpdateOk && row.state != UpdateRowState::Current) {
            row.selectable = true;
            remaining = true;
        }
    }
    m_state = remaining ? UpdateState::HaveUpdates : UpdateState::UpToDate;
    RefreshButton();
}

bool UpdateListModel::CanClose() const
{
    // Closing is allowed only when every row is in state 1, 2, 7 or 8; an empty list allows it.
    return std::all_of(m_rows.begin(), m_rows.end(), [](const UpdateRow& row) {
        return NeedsUpdate(row.state) || row.state == UpdateRowState::UpdateOk || row.state == UpdateRowState::UpdateFail;
    });
}

void UpdateListModel::SetRowState(UpdateRow& row, UpdateRowState state)
{
    row.state = state;
    // A Current row loses its selection box. Updating clears the tick but leaves the row
    // selectable.
    if (state == UpdateRowState::Current) {
        row.selected = false;
        row.selectable = false;
    } else if (state == UpdateRowState::Updating) {
        row.selected = false;
    }
}

void UpdateListModel::RefreshButton()
{
    // The button is both shown and enabled whenever at least one row is ticked.
    m_buttonEnabled = std::any_of(m_rows.begin(), m_rows.end(), [](const UpdateRow& row) { return row.selected; });
    m_buttonVisible = m_buttonEnabled;
}
