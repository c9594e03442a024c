/*
 * Wires every widget of a tree once and turns its standard signals, its focus and resize events
 * and its own notify signal into Notification values for the single handler given at construction.
 * Attach walks the tree, AttachOne connects a widget by its type and installs this object as its
 * event filter, and every path ends in Send, which adds the sender's object name. The set of
 * attached widgets keeps a repeated Attach from connecting anything twice.
 */
#include "ui/NotifyBridge.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QListWidget>
#include <QMetaMethod>
#include <QSlider>
#include <QWidget>

NotifyBridge::NotifyBridge(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

void NotifyBridge::Attach(QWidget* root)
{
    if (!root)
        return;
    AttachOne(root);
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        AttachOne(widget);
}

void NotifyBridge::AttachOne(QWidget* widget)
{
    // Without this check a second Attach over the same tree would add a second connection, and
    // each event would be reported twice.
    if (m_attached.contains(widget))
        return;
    m_attached.insert(widget);
    // Dropping the entry on destruction keeps the set free of stale addresses; a new widget
    // created at a reused address would otherwise be skipped.
    connect(widget, &QObject::destroyed, this, [this](QObject* gone) { m_attached.remove(gone); });
    widget->installEventFilter(this);

    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, button] { Send(button, QStringLiteral("click")); });
        connect(button, &QAbstractButton::toggled, this,
                [this, button](bool checked) { Send(button, QStringLiteral("selectchanged"), checked ? 1 : 0); });
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        connect(slider, &QSlider::valueChanged, this,
                [this, slider](int value) { Send(slider, QStringLiteral("valuechanged"), value); });
        connect(slider, &QSlider::sliderMoved, this,
                [this, slider](int value) { Send(slider, QStringLiteral("movevaluechanged"), value); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo, &QComboBox::activated, this,
                [this, combo](int index) { Send(combo, QStringLiteral("itemselect"), index); });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        connect(list, &QListWidget::itemActivated, this,
                [this, list](QListWidgetItem* item) { Send(list, QStringLiteral("itemactivate"), list->row(item)); });
    }

    const QMetaObject* meta = widget->metaObject();
    // Looked up by signature at run time, so any widget that declares this signal is forwarded; a
    // widget without it gets only the type-based connections above.
    const int own = meta->indexOfSignal("notify(QString,qint64,qint64)");
    if (own >= 0) {
        const int slot = metaObject()->indexOfSlot("ForwardOwn(QString,qint64,qint64)");
        QMetaObject::connect(widget, own, this, slot);
    }
}

void NotifyBridge::ForwardOwn(const QString& type, qint64 wParam, qint64 lParam)
{
    // sender() is null when the slot is called directly rather than through a signal, and nothing
    // is sent then.
    if (QObject* control = sender())
        Send(control, type, wParam, lParam);
}

bool NotifyBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        Send(watched, QStringLiteral("setfocus"));
    else if (event->type() == QEvent::FocusOut)
        Send(watched, QStringLiteral("killfocus"));
    else if (event->type() == QEvent::Resize && watched->objectName().compare(QLatin1String("root"), Qt::CaseInsensitive) == 0)
        Send(watched, QStringLiteral("windowsize"));
    // The filter only observes: returning the base result lets focus and resize events still reach
    // the widget.
    return QObject::eventFilter(watched, event);
}

void NotifyBridge::Send(QObject* sender, const QString& type, qint64 wParam, qint64 lParam)
{
    if (m_handler)
        m_handler(Notification{type, sender->objectName(), sender, wParam, lParam});
}
