/*
 * Binds the keyboard's buttons inside "keyboard_device_key_light", or in the base container when
 * that panel is absent. The lights show LED colours on function page 1.
 */
#include "shell/pages/KeyboardPageView.h"

#include "devices/models/VarnokUSBDevice.h"
#include "shell/pages/ControlBinding.h"
#include "ui/ControlFinder.h"

QWidget* KeyboardPageView::ButtonContainer() const
{
    QWidget* panel = Page() ? FindControlAs<QWidget>(Page(), u"keyboard_device_key_light") : nullptr;
    return panel ? panel : DevicePageView::ButtonContainer();
}

void KeyboardPageView::PaintLightButtons()
{
    if (FunctionPage() == 1) {
        PaintLedButtons(m_lightButtons);
        return;
    }
    // On other pages, only visible buttons are painted, opaque black.
    for (const QPointer<QWidget>& button : m_lightButtons)
        if (button && button->isVisible())
            ControlBinding::PaintLight(button, ControlBinding::LightColour(0, 0, 0, 255));
}
