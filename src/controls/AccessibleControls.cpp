#include "controls/AccessibleControls.h"

#include "controls/DeviceKeyButtonUI.h"
#include "ui/ControlProps.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A light button: a picture of an LED, neither shown to nor acted on by a
// screen reader.
class LedPicture : public QAccessibleWidget {
public:
    explicit LedPicture(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        return s;
    }
    QStringList actionNames() const override { return {}; }
};

bool IsLightButton(QObject* object)
{
    return qobject_cast<CDeviceKeyButtonUI*>(object)
        && ControlProps::Attribute(object, QStringLiteral("skinclass")).toString() == QLatin1String("lightbtn");
}

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String(CDeviceKeyButtonUI::staticMetaObject.className()) && IsLightButton(object))
        return new LedPicture(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

namespace AccessibleControls {

void Install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

} // namespace AccessibleControls
