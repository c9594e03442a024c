#pragma once

#include "update/UpdateListModel.h"

#include <QList>
#include <QUrl>

class QListWidget;
class QObject;
class QWidget;

// The update list's rows as widgets: one CUpdateInfoListItemUI per row of the
// model (built from the skin's row template), showing what the model says.
namespace UpdateRowView {

// Shows model's rows in list, adding or removing row widgets as needed. New
// row widgets are returned through added (may be null) for the caller to
// connect.
void Show(QListWidget* list, const UpdateListModel& model, QList<QWidget*>* added = nullptr);

// The model row of a control inside a row widget of list; -1 when none.
int RowOf(const QListWidget* list, const QObject* control);

// The web address row's download button opens; empty when it has none.
QUrl DownloadUrl(const QListWidget* list, int row);

} // namespace UpdateRowView
