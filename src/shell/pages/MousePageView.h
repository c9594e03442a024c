#pragma once

#include "shell/pages/DevicePageView.h"

// The mouse page: buttons of the selection panels inside
// "mouse_device_seting_layout", the zone-0 lights ("light_0_" N) and the logo
// button (tooltip "logo") whose tooltip names the current effect.
class MousePageView : public DevicePageView {
public:
    using DevicePageView::DevicePageView;

    QWidget* LogoButton() const { return m_logo; }
    const std::vector<QPointer<QWidget>>& ZoneLights() const { return m_zoneLights; }

    void StateChanged(const PageState& state) override;
    // Also shows the tip area "device_tishi_info" that fits the tab: the keys
    // tip (page 0), the lighting tip (page 1), or none.
    void SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch) override;

protected:
    QWidget* ButtonContainer() const override;
    void PaintLightButtons() override;
    void BindButton(QWidget* button, const QString& prefix, int index) override;

private:
    void UpdateLogoTip();

    std::vector<QPointer<QWidget>> m_zoneLights;
    QPointer<QWidget> m_logo;
};
