/*
 * Keeps a QListWidget's row widgets in step with an update list model and maps controls back to
 * model rows. Show reuses the existing row widgets by position, so after a call row i of the list
 * shows row i of the model. RowOf and DownloadUrl read those widgets back.
 */
#include "shell/windows/UpdateRowView.h"

#include "controls/UpdateInfoListItemUI.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>

namespace UpdateRowView {

namespace {

// What a row shows, in reading order, as a screen reader says the row.
QString RowText(const QWidget* row)
{
    QStringList texts;
    // Only visible buttons and labels add their trimmed text. A label "Driver 2.1" next to a
    // button "Download" gives "Driver 2.1, Download".
    for (const QWidget* child : row->findChildren<QWidget*>()) {
        if (child->isHidden())
            continue;
        QString text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(child))
            text = button->text();
        else if (const auto* label = qobject_cast<const QLabel*>(child))
            text = label->text();
        if (!text.trimmed().isEmpty())
            texts << text.trimmed();
    }
    return texts.join(QStringLiteral(", "));
}

} // namespace

void Show(QListWidget* list, const UpdateListModel& model, QList<QWidget*>* added)
{
    if (!list)
        return;
    const std::vector<UpdateRow>& rows = model.Rows();
    // Surplus items are removed from the end, then new items are appended, each with a fresh row
    // widget sized by its own hint. Only these new widgets are reported through added; reused ones
    // were connected earlier.
    while (list->count() > static_cast<int>(rows.size()))
        delete list->takeItem(list->count() - 1);
    while (list->count() < static_cast<int>(rows.size())) {
        auto* item = new QListWidgetItem(list);
        CUpdateInfoListItemUI* row = CUpdateInfoListItemUI::Create(list);
        item->setSizeHint(row->sizeHint());
        list->setItemWidget(item, row);
        if (added)
            added->append(row);
    }
    for (int i = 0; i < list->count(); ++i) {
        if (auto* row = qobject_cast<CUpdateInfoListItemUI*>(list->itemWidget(list->item(i)))) {
            row->Show(rows[static_cast<size_t>(i)]);
            list->item(i)->setData(Qt::AccessibleTextRole, RowText(row));
        }
    }
}

int RowOf(const QListWidget* list, const QObject* control)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->count(); ++i) {
        const QWidget* row = list->itemWidget(list->item(i));
        // Walks up from control through its parents, so the row widget itself or any of its
        // descendants matches. The first matching row wins.
        for (const QObject* up = control; up; up = up->parent()) {
            if (up == row)
                return i;
        }
    }
    return -1;
}

QUrl DownloadUrl(const QListWidget* list, int row)
{
    if (!list || row < 0 || row >= list->count())
        return {};
    const auto* widget = qobject_cast<const CUpdateInfoListItemUI*>(list->itemWidget(list->item(row)));
    return widget ? widget->DownloadUrl() : QUrl();
}

} // namespace UpdateRowView
