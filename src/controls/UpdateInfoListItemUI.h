#pragma once

#include "controls/ListRowUI.h"
#include "update/UpdateListModel.h"

#include <QPointer>
#include <QUrl>

class QAbstractButton;
class QProgressBar;

// A row of the settings window's update list, built from the template
// "XML/CustomControlXML/device_Update_list_item.xml" (height 40). Its named
// children: "check_name_select" (check box with the item's name),
// "OldRev" (current version), "updateRev" (server version),
// "update_status_text" (the state's language key), "update_progress_value"
// ("45%"), and, when the template has them, "update_progress" (a progress
// bar), "update_done_mark" (shown when the download is done) and
// "update_download_btn" (shown for a newer version the user fetches from its
// web address, which is the button's tooltip). Texts from the server are shown
// as plain text. Grey rows carry the attribute "grey" = true for the theme.
class CUpdateInfoListItemUI : public CListRowUI {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "UpdateInfoListItemUI";
    static constexpr char kLayoutFile[] = "XML/CustomControlXML/device_Update_list_item.xml";
    static constexpr int kRowHeight = 40;

    explicit CUpdateInfoListItemUI(QWidget* parent = nullptr);

    // A row from the skin's template; without it, a row with the same named
    // children made here.
    static CUpdateInfoListItemUI* Create(QWidget* parent = nullptr);
    // The named children made in code (for a row the template did not build).
    void BuildDefaultContent();

    // Everything the model says about the row: texts, state, selection box
    // (set quietly: the model already knows), download path as user data.
    void Show(const UpdateRow& row);

    // The state's look: status text, grey, progress, done mark, and the
    // selection box as the state table says (0: cleared and disabled; 1, 2,
    // 8: enabled; 6: cleared).
    void SetState(UpdateRowState state);
    UpdateRowState State() const { return m_state; }
    // lParam of the installer's progress report: "update_progress_value" shows "45%".
    void SetProgress(int percent);

    void SetName(const QString& name);
    void SetVersions(const QString& current, const QString& server);

    QAbstractButton* SelectBox();
    bool IsGrey() const { return m_grey; }
    // The web address the download button opens; empty while it is hidden.
    QUrl DownloadUrl() const { return m_downloadUrl; }
    // A row's web address as it is offered: a valid http or https address
    // with its host, fully encoded; empty otherwise.
    static QUrl WebDownloadUrl(const UpdateRow& row);

    QSize sizeHint() const override;

private:
    QWidget* Child(const char* name);
    void SetText(const char* child, const QString& text);
    void ApplyLook(UpdateRowState state);

    void ShowDownload(const UpdateRow& row);

    UpdateRowState m_state = UpdateRowState::UpdateOk;
    bool m_grey = false;
    QUrl m_downloadUrl;
};
