#pragma once

#include "shell/pages/DevicePageView.h"

// The keyboard page: key and light buttons inside "keyboard_device_key_light";
// the lights show the LED colours on the lighting page (function page 1) and
// are dark on every other page.
class KeyboardPageView : public DevicePageView {
public:
    using DevicePageView::DevicePageView;

protected:
    QWidget* ButtonContainer() const override;
    void PaintLightButtons() override;
};
