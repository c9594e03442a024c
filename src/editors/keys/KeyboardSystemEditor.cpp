#include "editors/keys/KeyboardSystemEditor.h"

#include "devices/discovery/DevicePage.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "profiles/KeyboardProfiledata.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace {

constexpr int kPollingOptions = 4;
constexpr int kDelayOptions = 4;

// Runs a keyboard setting on the worker.
void OnKeyboard(DevicePage& page, std::function<void(CVarnokKeyboardDevice&)> op)
{
    page.Run([op = std::move(op)](CVarnokUSBDevice& model) {
        if (auto* keyboard = dynamic_cast<CVarnokKeyboardDevice*>(&model))
            op(*keyboard);
    });
}

void Check(QAbstractButton* button, bool checked)
{
    if (!button)
        return;
    const QSignalBlocker block(button);
    button->setChecked(checked);
}

} // namespace

KeyboardSystemEditor::KeyboardSystemEditor(EditorContext context, QWidget* page)
    : PageEditor(std::move(context), page, QStringLiteral("keyboard system"))
{
    EditorBinder& bind = Bind();
    const auto polling = bind.OnFamily<QAbstractButton>(
        QStringLiteral("polling_rate_option_"), 0, kPollingOptions, &QAbstractButton::clicked,
        [this](int index, bool) {
            OnKeyboard(Page(), [index](CVarnokKeyboardDevice& k) { k.SetPollingRate(index); });
        });
    for (int i = 0; i < kPollingOptions; ++i)
        m_polling[i] = polling[static_cast<size_t>(i)];
    const auto delays = bind.OnFamily<QAbstractButton>(QStringLiteral("repeat_delay_check_"), 0, kDelayOptions,
                                                       &QAbstractButton::clicked, [this](int index, bool) {
                                                           ShowRepeatDelay(index);
                                                           OnKeyboard(Page(), [index](CVarnokKeyboardDevice& k) {
                                                               k.SetRepeatDelay(index);
                                                           });
                                                       });
    for (int i = 0; i < kDelayOptions; ++i)
        m_delays[i] = delays[static_cast<size_t>(i)];
    const auto flag = [this](const char* name, void (CVarnokKeyboardDevice::*set)(int)) {
        return Bind().On<QAbstractButton>(QString::fromLatin1(name), &QAbstractButton::clicked, [this, set](bool on) {
            OnKeyboard(Page(), [on, set](CVarnokKeyboardDevice& k) { (k.*set)(on ? 1 : 0); });
        });
    };
    m_winLock = flag("winlockflag_option", &CVarnokKeyboardDevice::SetWinFlag);
    m_wFlag = flag("wflag_option", &CVarnokKeyboardDevice::SetWFlag);
    m_key6 = flag("6flag_option", &CVarnokKeyboardDevice::SetKey6Flag);
    // The rate is kept when the slider comes to rest, not at every step of a drag.
    m_repeat = bind.On<QSlider>(QStringLiteral("repeat_rate_slider"), &QSlider::valueChanged, [this](int rate) {
        if (m_repeat && !m_repeat->isSliderDown())
            OnKeyboard(Page(), [rate](CVarnokKeyboardDevice& k) { k.SetRepeat(rate); });
    });
    if (m_repeat)
        connect(m_repeat, &QSlider::sliderReleased, this, [this] {
            const int rate = m_repeat->value();
            OnKeyboard(Page(), [rate](CVarnokKeyboardDevice& k) { k.SetRepeat(rate); });
        });
    m_delayLabel = bind.Find<QLabel>(QStringLiteral("repeat_delay_time_label1"));
    // The page's texts are made again on a language change; this label's after them.
    connect(&SkinContext::Instance(), &SkinContext::LanguageChanged, this, [this] { ShowRepeatDelay(m_delayIndex); });
}

void KeyboardSystemEditor::ShowRepeatDelay(int index)
{
    m_delayIndex = index;
    if (m_delayLabel)
        m_delayLabel->setText(SkinContext::Instance().Text(QStringLiteral("Repeat_Delay_Time"))
                              + QString::number(CVarnokKeyboardDevice::RepeatDelayMs(index)) + QStringLiteral("ms"));
}

void KeyboardSystemEditor::StateChanged(const PageState& state)
{
    auto* profile = dynamic_cast<CKeyboardProfiledata*>(state.profile.get());
    if (!profile)
        return;
    const KeyboardSystemRecord system = profile->ReadKeyboardSystem();
    for (const auto& [index, button] : m_polling)
        Check(button, index == system.pollingRate);
    for (const auto& [index, button] : m_delays)
        Check(button, index == system.repeatDelay);
    Check(m_winLock, system.winFlag != 0);
    Check(m_wFlag, system.wFlag != 0);
    Check(m_key6, system.key6Flag != 0);
    if (m_repeat && !m_repeat->isSliderDown()) {
        const QSignalBlocker block(m_repeat);
        m_repeat->setValue(system.repeat);
    }
    ShowRepeatDelay(system.repeatDelay);
}
