#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Checks a layout's bytes before Qt's .ui builder sees them. The builder uses
// the layout object it asks for without a null test, so a layout class it
// cannot create crashes it; and it recurses once per element, so a tree a few
// ten thousand elements deep takes minutes or overflows the stack.
namespace UiLayoutCheck {

// Elements may nest this deep; the skin's deepest layout uses about 20.
inline constexpr int kMaxDepth = 256;

// Empty when the bytes may go to the builder, else the reason they may not.
// isLayoutClass tells whether the builder creates a layout class.
QString Problem(const QByteArray& bytes, const std::function<bool(const QString&)>& isLayoutClass,
                int maxDepth = kMaxDepth);

} // namespace UiLayoutCheck
