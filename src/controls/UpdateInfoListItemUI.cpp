/*
 * Builds and fills one row of the update list. Create first asks the skin to load the row
 * template. When that does not yield a widget of this class, it makes a row itself from the same
 * template file or, failing that, in code. Every setter reaches its target by object name through
 * Child, so a child the template leaves out is skipped silently. Show pushes a whole model row in
 * one pass, and ApplyLook turns a row state into status text, progress and done-mark visibility
 * and the grey attribute. m_state, m_grey and m_downloadUrl keep what was last applied.
 */
#include "controls/UpdateInfoListItemUI.h"

#include "ui/ControlFinder.h"
#include "ui/ControlProps.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

CUpdateInfoListItemUI::CUpdateInfoListItemUI(QWidget* parent)
    : CListRowUI(parent)
{
}

CUpdateInfoListItemUI* CUpdateInfoListItemUI::Create(QWidget* parent)
{
    // LoadLayout may hand back a widget of some other class; the cast below decides whether it can
    // serve as this row.
    QWidget* built = SkinContext::Instance().LoadLayout(QString::fromLatin1(kLayoutFile), parent);
    auto* row = qobject_cast<CUpdateInfoListItemUI*>(built);
    if (!row) {
        // The widget of the wrong class is deleted before a row is made by hand, so it does not
        // remain as a stray child of parent.
        delete built;
        row = new CUpdateInfoListItemUI(parent);
        // The template is tried once more through BuildContent; the code-made children are used
        // only when that fails.
        if (!row->BuildContent(QString::fromLatin1(kLayoutFile)))
            row->BuildDefaultContent();
    }
    // The template's own texts (the download button's) in the active language.
    ResourceText::Retranslate(row, SkinContext::Instance().Texts());
    return row;
}

void CUpdateInfoListItemUI::BuildDefaultContent()
{
    // Horizontal margins only, so the children use the full row height of kRowHeight.
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(8, 0, 8, 0);
    auto* check = new QCheckBox(this);
    check->setObjectName(QStringLiteral("check_name_select"));
    // The check box gets stretch 2 and each of the three labels gets 1, so the name column is
    // twice as wide as a version or status column.
    box->addWidget(check, 2);
    for (const char* name : {"OldRev", "updateRev", "update_status_text"}) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        box->addWidget(label, 1);
    }
    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("update_progress"));
    progress->setRange(0, 100);
    progress->setTextVisible(false);
    // The progress widgets, the done mark and the download button start hidden; ApplyLook and
    // ShowDownload reveal them by state.
    progress->hide();
    box->addWidget(progress, 1);
    for (const char* name : {"update_progress_value", "update_done_mark"}) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->hide();
        box->addWidget(label);
    }
    auto* download = new QPushButton(this);
    download->setObjectName(QStringLiteral("update_download_btn"));
    ResourceText::SetKey(download, QStringLiteral("UpdateDownloadText"), SkinContext::Instance().Texts());
    download->hide();
    box->addWidget(download);
    // Applies the current m_state (UpdateOk on a fresh row), so the status text and grey attribute
    // are set before any model data arrives.
    ApplyLook(m_state);
}

QWidget* CUpdateInfoListItemUI::Child(const char* name)
{
    // Each direct child's subtree is searched with FindControl and the first widget match is
    // returned; every caller checks for nullptr.
    for (QObject* child : children()) {
        if (auto* found = qobject_cast<QWidget*>(FindControl(child, QString::fromLatin1(name))))
            return found;
    }
    return nullptr;
}

QAbstractButton* CUpdateInfoListItemUI::SelectBox()
{
    return qobject_cast<QAbstractButton*>(Child("check_name_select"));
}

void CUpdateInfoListItemUI::SetText(const char* child, const QString& text)
{
    QWidget* widget = Child(child);
    // Versions and names come from the update server: never markup.
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setTextFormat(Qt::PlainText);
    // The generic "text" property serves a label and the check box alike, so one setter covers
    // both kinds of child.
    if (widget)
        widget->setProperty("text", text);
}

void CUpdateInfoListItemUI::SetName(const QString& name)
{
    SetText("check_name_select", name);
}

void CUpdateInfoListItemUI::SetVersions(const QString& current, const QString& server)
{
    SetText("OldRev", current);
    SetText("updateRev", server);
}

void CUpdateInfoListItemUI::SetProgress(int percent)
{
    // The percent sign goes in as a second argument so it is never read as a placeholder: 45 gives
    // "45%2" after the first arg, then "45%".
    SetText("update_progress_value", QStringLiteral("%1%2").arg(percent).arg(QStringLiteral("%")));
    if (auto* bar = qobject_cast<QProgressBar*>(Child("update_progress")))
        bar->setValue(percent);
}

void CUpdateInfoListItemUI::ApplyLook(UpdateRowState state)
{
    // Stored before any child lookup, so State() follows the request even on a row without
    // children.
    m_state = state;
    if (QWidget* status = Child("update_status_text"))
        ResourceText::SetKey(status, QString::fromLatin1(UpdateListModel::RowStateTextKey(state)),
                             SkinContext::Instance().Texts());
    const bool progress = UpdateListModel::ShowsProgress(state);
    for (const char* name : {"update_progress", "update_progress_value"}) {
        if (QWidget* widget = Child(name))
            widget->setVisible(progress);
    }
    if (QWidget* done = Child("update_done_mark"))
        done->setVisible(UpdateListModel::ShowsDoneMark(state));

    const bool grey = UpdateListModel::IsGrey(state);
    // The restyle runs only when grey changes, or on the first call when the attribute has never
    // been set, so most state changes skip repolishing every child.
    if (grey != m_grey || !ControlProps::Attribute(this, QStringLiteral("grey")).isValid()) {
        m_grey = grey;
        ControlProps::SetAttribute(this, QStringLiteral("grey"), grey);
        // The theme's [grey="true"] rules apply to the row and its children.
        for (QWidget* widget : findChildren<QWidget*>()) {
            ControlProps::SetAttribute(widget, QStringLiteral("grey"), grey);
            // Unpolish then polish makes the style read the new attribute again; without it an
            // attribute selector keeps the old look.
            widget->style()->unpolish(widget);
            widget->style()->polish(widget);
        }
        style()->unpolish(this);
        style()->polish(this);
        update();
    }
}

void CUpdateInfoListItemUI::SetState(UpdateRowState state)
{
    ApplyLook(state);
    QAbstractButton* box = SelectBox();
    if (!box)
        return;
    // Only these states change the box; any other state leaves its check and enabled flags as they
    // were. For example, Updating clears the check but keeps the box enabled.
    switch (state) {
    case UpdateRowState::Current:
        box->setChecked(false);
        box->setEnabled(false);
        break;
    case UpdateRowState::NeedUpdate:
    case UpdateRowState::NeedUpdate2:
    case UpdateRowState::UpdateFail:
        box->setEnabled(true);
        break;
    case UpdateRowState::Updating:
        box->setChecked(false);
        break;
    default:
        break;
    }
}

void CUpdateInfoListItemUI::Show(const UpdateRow& row)
{
    SetName(QString::fromStdString(row.name));
    SetVersions(QString::fromStdString(row.currentVersionText), QString::fromStdString(row.serverVersionText));
    SetText("update_progress_value", QString::fromStdString(row.progressText));
    if (auto* bar = qobject_cast<QProgressBar*>(Child("update_progress"))) {
        bool ok = false;
        // The text is turned back into a number by dropping '%': "45%" sets the bar to 45. Text
        // that does not parse leaves the bar where it was.
        const int percent = QString::fromStdString(row.progressText).remove(u'%').toInt(&ok);
        if (ok)
            bar->setValue(percent);
    }
    // ApplyLook runs before the overrides below; called after them, it would put back the state's
    // default status key and progress visibility.
    ApplyLook(row.state);
    // An unanswered or abandoned row replaces the state's status key with the row-specific key
    // from the model.
    if (row.unanswered || row.abandoned) {
        if (QWidget* status = Child("update_status_text"))
            ResourceText::SetKey(status, QString::fromLatin1(UpdateListModel::RowTextKey(row)),
                                 SkinContext::Instance().Texts());
    }
    // A waiting row shows the installer's progress as soon as it reports one.
    if (!row.progressText.empty() && row.state >= UpdateRowState::DownloadWait && row.state <= UpdateRowState::Updating)
        for (const char* name : {"update_progress", "update_progress_value"})
            if (QWidget* widget = Child(name))
                widget->show();
    ShowDownload(row);
    if (QAbstractButton* box = SelectBox()) {
        // The blocker lasts until the closing brace, so it covers both setChecked and setEnabled.
        const QSignalBlocker quiet(box);
        box->setChecked(row.selected);
        box->setEnabled(row.selectable);
    }
    ControlProps::SetUserData(this, QString::fromStdString(row.downloadPath));
}

QUrl CUpdateInfoListItemUI::WebDownloadUrl(const UpdateRow& row)
{
    // TolerantMode accepts loosely written input. The host check then rejects relative or
    // host-less strings such as a bare file name.
    const QUrl url(QString::fromStdString(UpdateListModel::WebDownloadAddress(row)), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // Fully encoded, the address holds no markup a tooltip could render.
    return QUrl::fromEncoded(url.toEncoded(QUrl::FullyEncoded), QUrl::StrictMode);
}

void CUpdateInfoListItemUI::ShowDownload(const UpdateRow& row)
{
    // Only a manual row gets an address; any other row clears m_downloadUrl, so DownloadUrl() is
    // empty even when the template has no button.
    m_downloadUrl = row.manual ? WebDownloadUrl(row) : QUrl();
    QWidget* button = Child("update_download_btn");
    if (!button)
        return;
    // The button is visible exactly when there is an address, and its tooltip carries the same
    // encoded form.
    button->setVisible(!m_downloadUrl.isEmpty());
    button->setToolTip(m_downloadUrl.toString(QUrl::FullyEncoded));
}

QSize CUpdateInfoListItemUI::sizeHint() const
{
    // The width comes from the base class and the height is fixed at kRowHeight (40) whatever the
    // children ask for.
    return QSize(CListRowUI::sizeHint().width(), kRowHeight);
}
