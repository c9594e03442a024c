/*
 * Chooses and paints a button's status image from its skin attributes. Has tells whether any of
 * the five image attributes is set. For picks one image by state and falls back to "normalimage",
 * and Paint and PaintImage load the chosen image at the button's size through SkinImage and draw
 * it over the whole rectangle.
 */
#include "controls/StatusImages.h"

#include "ui/ControlProps.h"
#include "ui/SkinImage.h"

#include <QAbstractButton>
#include <QPainter>

namespace StatusImages {

namespace {

QString Image(const QAbstractButton* button, const char* name)
{
    return ControlProps::Attribute(button, QString::fromLatin1(name)).toString();
}

} // namespace

bool Has(const QAbstractButton* button)
{
    for (const char* name : {"normalimage", "hotimage", "pushedimage", "selectedimage", "disabledimage"}) {
        if (!Image(button, name).isEmpty())
            return true;
    }
    return false;
}

QString For(const QAbstractButton* button, bool hot)
{
    QString image;
    // Disabled goes before pushed, pushed before checked, checked before hot. A checked button
    // under the pointer with no "selectedimage" shows "normalimage", not "hotimage".
    if (!button->isEnabled())
        image = Image(button, "disabledimage");
    else if (button->isDown())
        image = Image(button, "pushedimage");
    else if (button->isChecked())
        image = Image(button, "selectedimage");
    else if (hot)
        image = Image(button, "hotimage");
    return image.isEmpty() ? Image(button, "normalimage") : image;
}

void Paint(QPainter& painter, const QAbstractButton* button, bool hot)
{
    PaintImage(painter, For(button, hot), button->rect());
}

void PaintImage(QPainter& painter, const QString& image, const QRect& rect)
{
    // An empty image name or a zero-size rectangle draws nothing.
    if (image.isEmpty() || rect.isEmpty())
        return;
    const QPixmap pixmap = SkinImage::Load(image, rect.size());
    // When loading fails, nothing is drawn and what was painted below shows through.
    if (!pixmap.isNull())
        painter.drawPixmap(rect, pixmap);
}

} // namespace StatusImages
