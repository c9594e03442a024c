#include "shell/windows/UpdateRowView.h"

#include "shell/windows/SkinLayout.h"
#include "ui/ControlFinder.h"
#include "ui/ControlProps.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>

#include <algorithm>

namespace UpdateRowView {

namespace {

constexpr int kRowHeight = 40;

QWidget* CreateRow(QListWidget* list)
{
    QWidget* row = SkinLayout::LoadFile(QString::fromLatin1(kRowTemplate), list);
    if (!row)
        row = new QWidget(list);
    row->setObjectName(QStringLiteral("UpdateInfoListItem"));
    return row;
}

void SetText(QWidget* row, QStringView name, const std::string& text)
{
    if (QObject* control = FindControl(row, name))
        control->setProperty("text", QString::fromStdString(text));
}

void Bind(QWidget* widget, const UpdateRow& row)
{
    if (auto* check = FindControlAs<QAbstractButton>(widget, u"check_name_select")) {
        // The row follows the model: no "selectchanged" back from here.
        const QSignalBlocker blocker(check);
        check->setText(QString::fromStdString(row.name));
        check->setChecked(row.selected);
        check->setEnabled(row.selectable);
    }
    SetText(widget, u"OldRev", row.currentVersionText);
    SetText(widget, u"updateRev", row.serverVersionText);
    if (QObject* status = FindControl(widget, u"update_status_text"))
        ResourceText::SetKey(status, QString::fromLatin1(UpdateListModel::RowStateTextKey(row.state)),
                             SkinContext::Instance().Texts());
    const bool showsProgress = UpdateListModel::ShowsProgress(row.state);
    if (auto* value = FindControlAs<QWidget>(widget, u"update_progress_value")) {
        value->setProperty("text", QString::fromStdString(row.progressText));
        value->setVisible(showsProgress);
    }
    if (auto* bar = FindControlAs<QProgressBar>(widget, u"update_progress")) {
        bar->setValue(std::clamp(QString::fromStdString(row.progressText).remove(QLatin1Char('%')).toInt(), 0, 100));
        bar->setVisible(showsProgress);
    }
    if (auto* done = FindControlAs<QWidget>(widget, u"update_done_mark"))
        done->setVisible(UpdateListModel::ShowsDoneMark(row.state));
    ControlProps::SetUserData(widget, QString::fromStdString(row.downloadPath));
    widget->setProperty("state", static_cast<int>(row.state));
    widget->setProperty("grey", UpdateListModel::IsGrey(row.state));
}

} // namespace

void Show(QListWidget* list, const UpdateListModel& model, QList<QWidget*>* added)
{
    if (!list)
        return;
    const std::vector<UpdateRow>& rows = model.Rows();
    while (list->count() > static_cast<int>(rows.size()))
        delete list->takeItem(list->count() - 1);
    while (list->count() < static_cast<int>(rows.size())) {
        auto* item = new QListWidgetItem(list);
        QWidget* row = CreateRow(list);
        item->setSizeHint(QSize(row->sizeHint().width(), kRowHeight));
        list->setItemWidget(item, row);
        if (added)
            added->append(row);
    }
    for (int i = 0; i < list->count(); ++i)
        Bind(list->itemWidget(list->item(i)), rows[static_cast<size_t>(i)]);
}

int RowOf(const QListWidget* list, const QObject* control)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->count(); ++i) {
        const QWidget* row = list->itemWidget(list->item(i));
        for (const QObject* up = control; up; up = up->parent()) {
            if (up == row)
                return i;
        }
    }
    return -1;
}

} // namespace UpdateRowView
