#pragma once

#include "editors/common/PageEditor.h"

#include <QPointer>

#include <map>

class QAbstractButton;
class QLabel;
class QSlider;

// The keyboard's system settings rows: polling rate, Windows-key lock, the W
// flag, 6-key mode (kept in the profile and sent with the profile block), the
// key repeat rate and delay (kept in the profile only).
class KeyboardSystemEditor : public PageEditor {
    Q_OBJECT
public:
    KeyboardSystemEditor(EditorContext context, QWidget* page);

    void StateChanged(const PageState& state) override;

private:
    void ShowRepeatDelay(int index);

    std::map<int, QAbstractButton*> m_polling;
    std::map<int, QAbstractButton*> m_delays;
    QPointer<QAbstractButton> m_winLock;
    QPointer<QAbstractButton> m_wFlag;
    QPointer<QAbstractButton> m_key6;
    QPointer<QSlider> m_repeat;
    QPointer<QLabel> m_delayLabel;
    int m_delayIndex = 0;
};
