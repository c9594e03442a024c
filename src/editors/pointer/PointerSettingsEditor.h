#pragma once

#include "editors/common/DesktopHint.h"
#include "editors/common/PageEditor.h"
#include "platform/DesktopInputValues.h"
#include "profiles/ProfileRecords.h"

#include <memory>

class DesktopInputSettings;
class QAbstractButton;
class QLabel;
class QSlider;

// The mouse page's Pointer tab: pointer speed, enhanced precision, wheel
// lines or page scrolling and double-click speed, kept in the profile and
// changed at once in the desktop's own mouse settings where the desktop has
// them (DesktopInputSettings); nothing goes to the mouse. Those the desktop
// has show its values when the page opens; a profile switch leaves them. The
// labels beside the sliders show the values as the desktop counts them.
class PointerSettingsEditor : public PageEditor {
    Q_OBJECT
public:
    PointerSettingsEditor(MouseContext context, QWidget* page);

    void StateChanged(const PageState& state) override;

    // The desktop's values of the page's: pointer speed 1..20, wheel lines
    // (255: a page at a time), double-click time in ms.
    static int HostPointerSpeed(int value);
    static int HostWheelLines(int value, bool page);
    static int HostDoubleClickMs(int value, int maximum);

private:
    KindSession<CVarnokMouseDevice> m_mouse;
    enum Field : unsigned { kSpeed = 1, kPrecision = 2, kWheel = 4, kDoubleClick = 8 };

    MouseSystemRecord FromControls() const;
    void ShowValues();
    void Store(unsigned changed);
    void ShowDesktop(const DesktopInputInfo& info, const PointerValues& values);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QSlider* m_speed = nullptr;
    QAbstractButton* m_precision = nullptr;
    QSlider* m_scroll = nullptr;
    QAbstractButton* m_page = nullptr;
    QSlider* m_doubleClick = nullptr;
    QLabel* m_speedValue = nullptr;
    QLabel* m_scrollValue = nullptr;
    QLabel* m_doubleClickValue = nullptr;
    std::shared_ptr<DesktopInputSettings> m_desktop;
    DesktopHint m_desktopHint;
    // The desktop's values as read, shown beside their sliders until moved.
    PointerValues m_shown;
};
