#pragma once

#include "editors/common/DesktopHint.h"
#include "editors/common/PageEditor.h"
#include "platform/DesktopInputValues.h"

#include <QPointer>

#include <map>
#include <memory>

class DesktopInputSettings;
class QAbstractButton;
class QLabel;
class QSlider;

// The keyboard's system settings rows: polling rate, Windows-key lock, the W
// flag, 6-key mode (kept in the profile and sent with the profile block), the
// key repeat rate and delay (kept in the profile, and changed at once in the
// desktop's keyboard settings where it has them, whose values they show when
// the page opens; a profile switch leaves them).
class KeyboardSystemEditor : public PageEditor {
    Q_OBJECT
public:
    KeyboardSystemEditor(KeyboardContext context, QWidget* page);

    void StateChanged(const PageState& state) override;

private:
    KindSession<CVarnokKeyboardDevice> m_keyboard;
    // "Repeat delay: <ms> ms", the unit in the page's language.
    void ShowRepeatDelay(int ms);
    // "<rate> a second" beside the rate slider.
    void ShowRate(double rate);
    void ShowDesktop(const DesktopInputInfo& info, const KeyRepeatValues& values);
    void KeepRate(int rate);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::map<int, QAbstractButton*> m_polling;
    std::map<int, QAbstractButton*> m_delays;
    QPointer<QAbstractButton> m_winLock;
    QPointer<QAbstractButton> m_wFlag;
    QPointer<QAbstractButton> m_key6;
    QPointer<QSlider> m_repeat;
    QPointer<QLabel> m_delayLabel;
    QPointer<QLabel> m_rateValue;
    double m_rate = 0;
    int m_delayMs = 0;
    std::shared_ptr<DesktopInputSettings> m_desktop;
    DesktopHint m_desktopHint;
};
