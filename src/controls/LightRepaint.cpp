#include "controls/LightRepaint.h"

namespace {
constexpr char kGathererName[] = "light_repaint";
} // namespace

LightRepaint::LightRepaint(QWidget* parent) : QObject(parent) { setObjectName(QString::fromLatin1(kGathererName)); }

LightRepaint* LightRepaint::Of(QWidget* parent)
{
    if (auto* found = parent->findChild<LightRepaint*>(QString::fromLatin1(kGathererName), Qt::FindDirectChildrenOnly))
        return found;
    return new LightRepaint(parent);
}

void LightRepaint::Add(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    // The frame's changes come in one turn of the event loop; the repaint after them.
    if (m_pending.isEmpty())
        QMetaObject::invokeMethod(this, &LightRepaint::Flush, Qt::QueuedConnection);
    m_pending |= rect;
}

void LightRepaint::Flush()
{
    const QRect pending = m_pending;
    m_pending = QRect();
    if (auto* parent = qobject_cast<QWidget*>(this->parent()))
        parent->update(pending);
}
