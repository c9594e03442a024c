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
#include <QSignalBlocker>
#include <QStyle>

CUpdateInfoListItemUI::CUpdateInfoListItemUI(QWidget* parent)
    : CListRowUI(parent)
{
}

CUpdateInfoListItemUI* CUpdateInfoListItemUI::Create(QWidget* parent)
{
    QWidget* built = SkinContext::Instance().LoadLayout(QString::fromLatin1(kLayoutFile), parent);
    if (auto* row = qobject_cast<CUpdateInfoListItemUI*>(built))
        return row;
    delete built;
    auto* row = new CUpdateInfoListItemUI(parent);
    if (!row->BuildContent(QString::fromLatin1(kLayoutFile)))
        row->BuildDefaultContent();
    return row;
}

void CUpdateInfoListItemUI::BuildDefaultContent()
{
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(8, 0, 8, 0);
    auto* check = new QCheckBox(this);
    check->setObjectName(QStringLiteral("check_name_select"));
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
    progress->hide();
    box->addWidget(progress, 1);
    for (const char* name : {"update_progress_value", "update_done_mark"}) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->hide();
        box->addWidget(label);
    }
    ApplyLook(m_state);
}

QWidget* CUpdateInfoListItemUI::Child(const char* name)
{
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
    if (QWidget* widget = Child(child))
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
    SetText("update_progress_value", QStringLiteral("%1%2").arg(percent).arg(QStringLiteral("%")));
    if (auto* bar = qobject_cast<QProgressBar*>(Child("update_progress")))
        bar->setValue(percent);
}

void CUpdateInfoListItemUI::ApplyLook(UpdateRowState state)
{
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
    if (grey != m_grey || !ControlProps::Attribute(this, QStringLiteral("grey")).isValid()) {
        m_grey = grey;
        ControlProps::SetAttribute(this, QStringLiteral("grey"), grey);
        // The theme's [grey="true"] rules apply to the row and its children.
        for (QWidget* widget : findChildren<QWidget*>()) {
            ControlProps::SetAttribute(widget, QStringLiteral("grey"), grey);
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
        const int percent = QString::fromStdString(row.progressText).remove(u'%').toInt(&ok);
        if (ok)
            bar->setValue(percent);
    }
    ApplyLook(row.state);
    if (row.unanswered) {
        if (QWidget* status = Child("update_status_text"))
            ResourceText::SetKey(status, QString::fromLatin1(UpdateListModel::RowTextKey(row)),
                                 SkinContext::Instance().Texts());
    }
    if (QAbstractButton* box = SelectBox()) {
        const QSignalBlocker quiet(box);
        box->setChecked(row.selected);
        box->setEnabled(row.selectable);
    }
    ControlProps::SetUserData(this, QString::fromStdString(row.downloadPath));
}

QSize CUpdateInfoListItemUI::sizeHint() const
{
    return QSize(CListRowUI::sizeHint().width(), kRowHeight);
}
