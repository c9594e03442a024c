#pragma once

#include <QString>

class QWidget;

// A named child's background image, as the skin's image string
// ("file='power/powered.png'"): kept as its "bkimage" attribute and shown by
// the child (a label's picture, a button's icon).
namespace ChildImage {

inline constexpr char kBackgroundImage[] = "bkimage";

void SetBackground(QWidget* child, const QString& image);
QString Background(const QWidget* child);

// The tooltip of child from a language key, kept as "resourcetooltip" so a
// language change can show it again.
void SetTooltipKey(QWidget* child, const QString& key);

} // namespace ChildImage
