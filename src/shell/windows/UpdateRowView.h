#pragma once

#include "update/UpdateListModel.h"

#include <QList>

class QObject;

class QListWidget;
class QWidget;

// The update list's rows as widgets: one row per row of the model, built from
// the row template "XML/CustomControlXML/device_Update_list_item.xml" and
// showing "check_name_select" (name, selected, enabled), "OldRev",
// "updateRev", "update_status_text" (the state's language key) and
// "update_progress_value" with the bar "update_progress" and the mark
// "update_done_mark"; the row's user data is the download path and its
// "state" property the row state (for the theme).
namespace UpdateRowView {

inline constexpr char kRowTemplate[] = "XML/CustomControlXML/device_Update_list_item.xml";

// Shows model's rows in list, adding or removing row widgets as needed. New
// row widgets are returned through added (may be null) for the caller to
// connect.
void Show(QListWidget* list, const UpdateListModel& model, QList<QWidget*>* added = nullptr);

// The model row of a control inside a row widget of list; -1 when none.
int RowOf(const QListWidget* list, const QObject* control);

} // namespace UpdateRowView
