/*
 * Keeps each item's whole name in its data and shows an elided copy as its text. SetName writes
 * both. The event filter calls ElideAll to elide every row again whenever the combo is resized,
 * shown or changes font, because Shown depends on the combo's current edit-field width. Of makes
 * at most one elider per combo by looking for an existing child first.
 */
#include "ui/ComboNameElider.h"

#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

ComboNameElider::ComboNameElider(QComboBox* combo) : QObject(combo), m_combo(combo)
{
    combo->installEventFilter(this);
}

ComboNameElider* ComboNameElider::Of(QComboBox* combo, int widthInChars)
{
    // Returning an existing direct child keeps a second call from installing a second filter; the
    // later call's widthInChars is then not applied.
    if (auto* elider = combo->findChild<ComboNameElider*>(QString(), Qt::FindDirectChildrenOnly))
        return elider;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(widthInChars);
    return new ComboNameElider(combo);
}

QString ComboNameElider::Shown(const QString& name) const
{
    // Before it is laid out the combo's width means nothing; it elides when shown.
    if (!m_combo->isVisible())
        return name;
    QStyleOptionComboBox option;
    option.initFrom(m_combo);
    option.editable = false;
    option.frame = m_combo->hasFrame();
    const QRect field =
        m_combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_combo);
    const QFontMetrics metrics = m_combo->fontMetrics();
    // Never narrower than "M...", so a very narrow field still leaves room for one wide letter and
    // the dots.
    const int width = std::max(field.width(), metrics.horizontalAdvance(QStringLiteral("M...")));
    return metrics.elidedText(name, Qt::ElideRight, width);
}

void ComboNameElider::SetName(int row, const QString& name)
{
    // Blocked so that changing item text and data emits none of the combo's signals to its
    // listeners.
    const QSignalBlocker block(m_combo);
    if (row >= m_combo->count())
        m_combo->addItem(Shown(name), name);
    else {
        m_combo->setItemText(row, Shown(name));
        m_combo->setItemData(row, name);
    }
    m_combo->setItemData(row, name, Qt::ToolTipRole);
}

bool ComboNameElider::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_combo && (type == QEvent::Resize || type == QEvent::Show || type == QEvent::FontChange))
        ElideAll();
    return QObject::eventFilter(watched, event);
}

void ComboNameElider::ElideAll()
{
    const QSignalBlocker block(m_combo);
    for (int row = 0; row < m_combo->count(); ++row) {
        const QString shown = Shown(m_combo->itemData(row).toString());
        if (m_combo->itemText(row) != shown)
            m_combo->setItemText(row, shown);
    }
}
