/*
 * Binds the mouse's picture buttons: zone-0 lights kept apart from the base light buttons, and a
 * logo button painted with LED 0. The logo's tooltip names the current effect, and it is refreshed
 * after each state. The tab switch also picks and shows or hides the picture tip area.
 */
#include "shell/pages/MousePageView.h"

#include "devices/models/VarnokUSBDevice.h"
#include "shell/pages/ControlBinding.h"
#include "ui/ControlFinder.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QStackedWidget>

QWidget* MousePageView::ButtonContainer() const
{
    QWidget* layout = Page() ? FindControlAs<QWidget>(Page(), u"mouse_device_seting_layout") : nullptr;
    return layout ? layout : DevicePageView::ButtonContainer();
}

void MousePageView::BindButton(QWidget* button, const QString& prefix, int index)
{
    // A logo is recognised by either tooltip property, and it still goes on to the base binding.
    if (button->toolTip() == QLatin1String("logo") || button->property("resourcetooltip").toString() == QLatin1String("logo"))
        m_logo = button;
    if (index >= 0 && prefix.compare(u"light_0_", Qt::CaseInsensitive) == 0) {
        // Each zone light is stored at its number, so the vector grows with null gaps; light_0_3
        // bound first gives size 4.
        m_zoneLights.resize(std::max(m_zoneLights.size(), static_cast<size_t>(index) + 1));
        m_zoneLights[static_cast<size_t>(index)] = button;
        // Zone lights start white until a frame paints them, and they never reach m_lightButtons.
        ControlBinding::PaintLight(button, ControlBinding::LightColour(255, 255, 255, 255));
        return;
    }
    DevicePageView::BindButton(button, prefix, index);
}

void MousePageView::UpdateLogoTip()
{
    if (!m_logo)
        return;
    const std::vector<std::string>& names = State().lightNames;
    const unsigned effect = State().light.selectItem;
    // Effects from 10 on are entries of the user's light list, which has no default name.
    const QString effectKey =
        effect < 10 && effect < names.size() ? QString::fromStdString(names[effect]) : QString();
    const LanguageTextTable& texts = SkinContext::Instance().Texts();
    // The window is preferred as the root for the text lookups, with the page as fallback.
    QObject* root = Window() ? static_cast<QObject*>(Window()) : Page();
    QString tip = ResourceText::TranslateViaTextTest(root, QStringLiteral("Light_Set"), texts) + u'\n'
                  + ResourceText::TranslateViaTextTest(root, QStringLiteral("Overall_Light_Set"), texts);
    if (!effectKey.isEmpty())
        tip += ResourceText::TranslateViaTextTest(root, effectKey, texts);
    m_logo->setToolTip(tip);
}

void MousePageView::StateChanged(const PageState& state)
{
    DevicePageView::StateChanged(state);
    // This runs after the base so that State() already holds the new state.
    UpdateLogoTip();
}

void MousePageView::PaintLightButtons()
{
    // Zone lights are painted first, then the logo with LED 0, then the base light buttons.
    PaintLedButtons(m_zoneLights);
    const LedColourList& leds = Model().LedColours();
    if (m_logo && leds.Size() > 0) {
        const LedColour led = leds.Get(0);
        ControlBinding::PaintLight(m_logo, ControlBinding::LightColour(led.r, led.g, led.b, led.level));
    }
    DevicePageView::PaintLightButtons();
}

void MousePageView::SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch)
{
    DevicePageView::SelectFunctionTabs(functionSwitch, keyFunctionSwitch);
    auto* tips = Page() ? FindControlAs<QStackedWidget>(Page(), u"device_tishi_info") : nullptr;
    // Fewer than two tips means there is nothing to switch between.
    if (!tips || tips->count() < 2)
        return;
    // The tip speaks of the picture: its buttons on the keys tab, its lights on
    // the lighting tab; the other tabs do nothing with the picture.
    const bool pictureTab = functionSwitch == 0 && keyFunctionSwitch <= 1;
    // keyFunctionSwitch 0 shows tip 1, and any other value shows tip 0. Tabs (0,1) show the area,
    // while functionSwitch 2 hides it whatever the tip.
    tips->setCurrentIndex(keyFunctionSwitch == 0 ? 1 : 0);
    tips->setVisible(pictureTab);
}
