/*
 * Keeps a child's skin image string as its "bkimage" attribute and shows the loaded picture on the
 * child. It also passes a tooltip language key on with the shared skin context's texts.
 */
#include "controls/ChildImage.h"

#include "ui/ControlProps.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"
#include "ui/SkinImage.h"

#include <QAbstractButton>
#include <QLabel>

namespace ChildImage {

void SetBackground(QWidget* child, const QString& image)
{
    if (!child)
        return;
    ControlProps::SetAttribute(child, QString::fromLatin1(kBackgroundImage), image);
    const QPixmap pixmap = SkinImage::Load(image);
    // A label stretches the picture to its own size and a button shows it as an icon; any other
    // widget only keeps the attribute.
    if (auto* label = qobject_cast<QLabel*>(child)) {
        label->setScaledContents(true);
        label->setPixmap(pixmap);
    } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
        button->setIcon(QIcon(pixmap));
    }
}

QString Background(const QWidget* child)
{
    return ControlProps::Attribute(child, QString::fromLatin1(kBackgroundImage)).toString();
}

void SetTooltipKey(QWidget* child, const QString& key)
{
    ResourceText::SetTooltipKey(child, key, SkinContext::Instance().Texts());
}

} // namespace ChildImage
