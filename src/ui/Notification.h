#pragma once

#include <QPointer>
#include <QString>
#include <QtGlobal>

class QObject;

// What a control reports to its window: the type ("click", "selectchanged",
// "valuechanged", "movevaluechanged", "itemselect", "setfocus", "killfocus",
// ...), the control's skin name, and two numbers whose meaning the type gives
// (the new value, the chosen item, the checked state).
struct Notification {
    QString type;
    QString senderName;
    QPointer<QObject> sender; // null once the control is gone
    qint64 wParam = 0;
    qint64 lParam = 0;
};
