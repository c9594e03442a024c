/*
 * A list row whose content comes from a layout file, with its three edit fields looked up by name
 * and cached on first use. Mouse, key and timer events become selection changes and notify
 * signals. Three image attributes are dropped before they reach the base row.
 */
#include "controls/ComboEditContainerElementUI.h"

#include "ui/ControlFinder.h"
#include "ui/ControlName.h"
#include "ui/ControlProps.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>

CComboEditContainerElementUI::CComboEditContainerElementUI(QWidget* parent)
    : CListRowUI(parent)
{
}

void CComboEditContainerElementUI::SetAttribute(const QString& name, const QString& value)
{
    // These three names stop here and never reach CListRowUI::SetAttribute.
    for (const char* ignored : {"normalimage", "hotimage", "selectedimage"}) {
        if (ControlName::Same(name, QString::fromLatin1(ignored)))
            return;
    }
    CListRowUI::SetAttribute(name, value);
}

bool CComboEditContainerElementUI::Init()
{
    const bool built = BuildContent(QString::fromLatin1(kLayoutFile));
    // The caches are cleared so that the three lookups below search the children as they stand
    // after building, not return fields found earlier.
    m_text1.clear();
    m_text2.clear();
    m_delay.clear();
    Text1();
    Text2();
    DelayEdit();
    return built;
}

QWidget* CComboEditContainerElementUI::Field(QPointer<QWidget>& cache, const char* name)
{
    // A QPointer turns null when its widget is destroyed, so a deleted field is searched for
    // again. A name that is not found returns null and is retried on the next call.
    if (!cache) {
        for (QObject* child : children()) {
            if (auto* found = qobject_cast<QWidget*>(FindControl(child, QString::fromLatin1(name)))) {
                cache = found;
                break;
            }
        }
    }
    return cache.data();
}

QWidget* CComboEditContainerElementUI::Text1() { return Field(m_text1, "text1"); }
QWidget* CComboEditContainerElementUI::Text2() { return Field(m_text2, "text2"); }
QWidget* CComboEditContainerElementUI::DelayEdit() { return Field(m_delay, "delay_edit"); }

void CComboEditContainerElementUI::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    if (event->modifiers() & Qt::ControlModifier)
        SetSelected(!IsSelected());
    else
        SetSelected(true);
}

void CComboEditContainerElementUI::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit notify(QStringLiteral("itemclick"), 0, 0);
}

void CComboEditContainerElementUI::keyPressEvent(QKeyEvent* event)
{
    // Return or Enter on an enabled row is consumed: Activate runs first, then "return" is sent.
    // Other keys go to the list row.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
        Activate();
        emit notify(QStringLiteral("return"), 0, 0);
        return;
    }
    CListRowUI::keyPressEvent(event);
}

void CComboEditContainerElementUI::timerEvent(QTimerEvent* event)
{
    // The base timerEvent is not called, so every timer of the row only produces this signal.
    emit notify(QStringLiteral("timer"), event->timerId(), 0);
}
