#include "controls/LightRepaint.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>
#include <vector>

namespace LightRepaint {

namespace {

// The turn's requests by parent (a picture or two).
std::vector<std::pair<QPointer<QWidget>, QRect>>& Pending()
{
    static std::vector<std::pair<QPointer<QWidget>, QRect>> pending;
    return pending;
}

void Flush()
{
    const auto requests = std::exchange(Pending(), {});
    for (const auto& [parent, rect] : requests)
        if (parent)
            parent->update(rect);
}

} // namespace

void Add(QWidget* parent, const QRect& rect)
{
    if (!parent || rect.isEmpty())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        parent->update(rect);
        return;
    }
    auto& pending = Pending();
    // The turn's changes come in one go; the repaint after them.
    if (pending.empty())
        QMetaObject::invokeMethod(app, &Flush, Qt::QueuedConnection);
    for (auto& [known, area] : pending)
        if (known == parent) {
            area |= rect;
            return;
        }
    pending.emplace_back(parent, rect);
}

} // namespace LightRepaint
