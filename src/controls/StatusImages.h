#pragma once

#include <QRect>
#include <QString>

class QAbstractButton;
class QPainter;

// A button's status images as the skin gives them: "normalimage", "hotimage",
// "pushedimage", "selectedimage" (checked), "disabledimage". A button with
// none of them is drawn by its style (the theme) instead.
namespace StatusImages {

bool Has(const QAbstractButton* button);
// The image string for the button's state; hot while the pointer is over it.
QString For(const QAbstractButton* button, bool hot);
// Draws that image over the whole button; nothing when it has none.
void Paint(QPainter& painter, const QAbstractButton* button, bool hot);
// Draws an image string over rect (nothing for an empty or unreadable image).
void PaintImage(QPainter& painter, const QString& image, const QRect& rect);

} // namespace StatusImages
