#pragma once

#include "editors/common/PageEditor.h"
#include "profiles/ProfileRecords.h"

class QAbstractButton;
class QLabel;
class QSlider;

// The mouse page's Pointer tab: pointer speed, enhanced precision, wheel
// lines or page scrolling and double-click speed, kept in the profile (the
// desktop's own mouse settings apply such values; nothing goes to the mouse).
// The labels beside the sliders show the values as the desktop counts them.
class PointerSettingsEditor : public PageEditor {
    Q_OBJECT
public:
    PointerSettingsEditor(EditorContext context, QWidget* page);

    void StateChanged(const PageState& state) override;

    // The desktop's values of the page's: pointer speed 1..20, wheel lines
    // (255: a page at a time), double-click time in ms.
    static int HostPointerSpeed(int value);
    static int HostWheelLines(int value, bool page);
    static int HostDoubleClickMs(int value, int maximum);

private:
    MouseSystemRecord FromControls() const;
    void ShowValues();
    void Store();

    QSlider* m_speed = nullptr;
    QAbstractButton* m_precision = nullptr;
    QSlider* m_scroll = nullptr;
    QAbstractButton* m_page = nullptr;
    QSlider* m_doubleClick = nullptr;
    QLabel* m_speedValue = nullptr;
    QLabel* m_scrollValue = nullptr;
    QLabel* m_doubleClickValue = nullptr;
};
