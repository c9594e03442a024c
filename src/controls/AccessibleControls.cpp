/*
 * Adjusts what screen readers and the keyboard get from the program's controls. Install registers
 * Factory with Qt's accessibility, which gives each light button a LedPicture: a picture that
 * cannot take focus and offers no actions. Install also puts an EnterFilter on the application,
 * which turns an accepted Enter or Return into a click. EnterPresses holds the rule for which key
 * presses count.
 */
#include "controls/AccessibleControls.h"

#include "controls/DeviceKeyButtonUI.h"
#include "ui/ControlName.h"
#include "ui/ControlProps.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// A light button: a picture of an LED ("Light 3"), not acted on.
class LedPicture : public QAccessibleWidget {
public:
    explicit LedPicture(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Graphic)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        // Only the name is replaced, and only when no accessible name was set on the widget.
        // ControlName::Split's index counts from 0, so index 2 reads as light 3. A name that does
        // not split reads as the logo.
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        const SkinContext& skin = SkinContext::Instance();
        if (const auto split = ControlName::Split(widget()->objectName()))
            return skin.Text(QStringLiteral("light_led_name")).arg(split->index + 1);
        return skin.Text(QStringLiteral("light_logo_name"));
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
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

// Asked when a screen reader first looks at the button, after the skin's
// loader has given it its class.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // Any other object gets nullptr, which leaves Qt's own accessible object in place.
    if (className == QLatin1String(CDeviceKeyButtonUI::staticMetaObject.className()) && IsLightButton(object))
        return new LedPicture(static_cast<QWidget*>(object));
    return nullptr;
}

class EnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress
            || !AccessibleControls::EnterPresses(watched, *static_cast<QKeyEvent*>(event)))
            return false;
        // animateClick shows the button pressed before it clicks. Returning true stops the key
        // from reaching the button itself.
        static_cast<QAbstractButton*>(watched)->animateClick();
        return true;
    }
};

} // namespace

namespace AccessibleControls {

bool EnterPresses(const QObject* receiver, const QKeyEvent& key)
{
    // Auto-repeated presses are refused, so holding Enter clicks only once. The keypad modifier is
    // the only one allowed, because the keypad's Enter key carries it.
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || key.isAutoRepeat()
        || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || QWidget::keyboardGrabber())
        return false;
    const auto* button = qobject_cast<const QAbstractButton*>(receiver);
    if (!button || !button->hasFocus() || !button->isEnabled())
        return false;
    // A dialog's buttons take Enter themselves.
    const auto* push = qobject_cast<const QPushButton*>(button);
    return !push || (!push->autoDefault() && !push->isDefault());
}

void Install()
{
    // The static runs the setup once per process. If no application object exists yet, only the
    // factory is installed and later calls never add the filter, so call this after the
    // application exists.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        if (QCoreApplication* application = QCoreApplication::instance())
            application->installEventFilter(new EnterFilter(application));
        return true;
    }();
    (void)installed;
}

} // namespace AccessibleControls
