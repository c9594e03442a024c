/*
 * Stores a control's language key, tooltip key and name key as attributes through ControlProps and
 * writes their translations into the control. Text goes to a writable "text" property when the
 * control has one, else to the window title of a top-level widget; tooltip and accessible name
 * need a QWidget. The setters store a key and show its text at once, and Retranslate repeats the
 * showing for a whole tree from the stored keys after the table has changed.
 */
#include "ui/ResourceText.h"

#include "ui/ControlFinder.h"
#include "ui/ControlProps.h"
#include "ui/LanguageTextTable.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMetaProperty>
#include <QObject>
#include <QWidget>

namespace ResourceText {

namespace {

const QString kKey = QString::fromLatin1(kKeyProperty);
const QString kTooltipKey = QString::fromLatin1(kTooltipKeyProperty);
const QString kNameKey = QString::fromLatin1(kNameKeyProperty);

int TextPropertyIndex(const QObject* control)
{
    const QMetaObject* meta = control->metaObject();
    const int index = meta->indexOfProperty("text");
    // A read-only text property counts as none, so Show falls back to the window title instead of
    // attempting a write.
    return index >= 0 && meta->property(index).isWritable() ? index : -1;
}

void Show(QObject* control, const QString& text)
{
    if (const int index = TextPropertyIndex(control); index >= 0)
        control->metaObject()->property(index).write(control, text);
    else if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow())
        widget->setWindowTitle(text);
}

QString Shown(const QObject* control)
{
    if (const int index = TextPropertyIndex(control); index >= 0)
        return control->metaObject()->property(index).read(control).toString();
    if (auto* widget = qobject_cast<const QWidget*>(control))
        return widget->windowTitle();
    return {};
}

void ShowTooltip(QObject* control, const QString& text)
{
    if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setToolTip(text);
}

// Whether the control's text is a caption a user reads as its name (a
// button's, a label's), not the value it holds (a field's).
bool HasCaption(const QObject* control)
{
    // Only a widget that is neither button, label nor window is treated as holding a value; a
    // non-widget object, a button, a label or a window has a caption when its shown text is not
    // empty.
    if (!qobject_cast<const QAbstractButton*>(control) && !qobject_cast<const QLabel*>(control)
        && qobject_cast<const QWidget*>(control) && !static_cast<const QWidget*>(control)->isWindow())
        return false;
    return !Shown(control).isEmpty();
}

// The accessible name: the name key's text, else for a control without a
// caption of its own (an icon button, a field) its tooltip's.
void ShowName(QObject* control, const LanguageTextTable& table)
{
    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget)
        return;
    QString key = NameKey(control);
    // A control with no name key and no caption, such as an icon-only button, borrows its tooltip
    // key.
    if (key.isEmpty() && !HasCaption(control))
        key = TooltipKey(control);
    // With neither key the accessible name is left as it was rather than cleared.
    if (!key.isEmpty())
        widget->setAccessibleName(table.Text(key));
}

void RetranslateOne(QObject* control, const LanguageTextTable& table)
{
    const QString key = Key(control);
    if (!key.isEmpty())
        Show(control, table.Text(key));
    const QString tooltipKey = TooltipKey(control);
    if (!tooltipKey.isEmpty())
        ShowTooltip(control, table.Text(tooltipKey));
    ShowName(control, table);
}

} // namespace

void SetKey(QObject* control, const QString& key, const LanguageTextTable& table)
{
    if (!control)
        return;
    ControlProps::SetAttribute(control, kKey, key);
    Show(control, key.isEmpty() ? QString() : table.Text(key));
}

QString Key(const QObject* control)
{
    return ControlProps::Attribute(control, kKey).toString();
}

void SetTooltipKey(QObject* control, const QString& key, const LanguageTextTable& table)
{
    if (!control)
        return;
    ControlProps::SetAttribute(control, kTooltipKey, key);
    ShowTooltip(control, key.isEmpty() ? QString() : table.Text(key));
    // The tooltip key can decide the accessible name, so the name is worked out again whenever the
    // tooltip key changes.
    ShowName(control, table);
}

QString TooltipKey(const QObject* control)
{
    return ControlProps::Attribute(control, kTooltipKey).toString();
}

void SetNameKey(QObject* control, const QString& key, const LanguageTextTable& table)
{
    if (!control)
        return;
    ControlProps::SetAttribute(control, kNameKey, key);
    ShowName(control, table);
}

QString NameKey(const QObject* control)
{
    return ControlProps::Attribute(control, kNameKey).toString();
}

void Retranslate(QObject* root, const LanguageTextTable& table)
{
    if (!root)
        return;
    RetranslateOne(root, table);
    // findChildren searches recursively, so every descendant of root is visited; an object without
    // any of the three keys is left untouched.
    for (QObject* child : root->findChildren<QObject*>())
        RetranslateOne(child, table);
}

QString TranslateViaTextTest(QObject* root, const QString& key, const LanguageTextTable& table)
{
    // SetKey below leaves the label marked with key, so a later Retranslate shows that key's text
    // in it.
    QObject* label = FindControl(root, QString::fromLatin1(kTextTestName));
    if (!label || TextPropertyIndex(label) < 0)
        return table.Text(key);
    SetKey(label, key, table);
    return Shown(label);
}

} // namespace ResourceText
