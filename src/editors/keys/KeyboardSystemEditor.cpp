/*
 * Binds the keyboard's system rows: the polling rate and repeat delay option families, three
 * on/off flags and the repeat rate slider, each change queuing a setter on the keyboard's session.
 * The repeat delay and rate also go to the desktop's key repeat settings through the shared
 * DesktopInputSettings. Its read results are shown whenever the rows come into view, unless
 * DesktopHint finds that the page was changed since the read was asked. StateChanged fills the
 * controls from the state's profile but leaves the delay and rate the desktop reports. Signal
 * blockers keep these refills from sending the values back out.
 */
#include "editors/keys/KeyboardSystemEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "platform/DesktopInputSettings.h"
#include "platform/InputValueScale.h"
#include "profiles/KeyboardProfiledata.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace {

constexpr int kPollingOptions = 4;
constexpr int kDelayOptions = 4;

// Sets a button without emitting its signals, so showing a stored value does not queue a write
// again. A null button is skipped.
void Check(QAbstractButton* button, bool checked)
{
    if (!button)
        return;
    const QSignalBlocker block(button);
    button->setChecked(checked);
}

} // namespace

KeyboardSystemEditor::KeyboardSystemEditor(KeyboardContext context, QWidget* page)
    : PageEditor(context.editor, page, QStringLiteral("keyboard system")), m_keyboard(context.product),
      m_desktopHint({QStringLiteral("repeat_hint_gnome_text"), QStringLiteral("repeat_hint_kde_text"),
                     QStringLiteral("repeat_hint_x11_text"), {}})
{
    EditorBinder& bind = Bind();
    const auto polling = bind.OnFamily<QAbstractButton>(
        QStringLiteral("polling_rate_option_"), 0, kPollingOptions, &QAbstractButton::clicked,
        [this](int index, bool) {
            // The clicked option's index goes to the device unchanged as the polling rate.
            m_keyboard.Run([index](CVarnokKeyboardDevice& k) { k.SetPollingRate(index); });
        });
    // Kept by index so StateChanged can check the one button equal to the profile's value.
    for (int i = 0; i < kPollingOptions; ++i)
        m_polling[i] = polling[static_cast<size_t>(i)];
    const auto delays = bind.OnFamily<QAbstractButton>(QStringLiteral("repeat_delay_check_"), 0, kDelayOptions,
                                                       &QAbstractButton::clicked, [this](int index, bool) {
                                                           // The label shows the device's delay for that index.
                                                           // The desktop is given the host delay that
                                                           // InputValueScale computes for the same index.
                                                           ShowRepeatDelay(CVarnokKeyboardDevice::RepeatDelayMs(index));
                                                           m_keyboard.Run([index](CVarnokKeyboardDevice& k) {
                                                               k.SetRepeatDelay(index);
                                                           });
                                                           // Marks the change before applying it, so a desktop
                                                           // read already asked for does not overwrite it (see
                                                           // ShowDesktop).
                                                           m_desktopHint.Changed();
                                                           // Only the delay is filled in; the rate is left
                                                           // unset.
                                                           KeyRepeatValues host;
                                                           host.delayMs = InputValueScale::HostRepeatDelayMs(index);
                                                           m_desktop->ApplyKeyRepeat(host);
                                                       });
    for (int i = 0; i < kDelayOptions; ++i)
        m_delays[i] = delays[static_cast<size_t>(i)];
    // Makes one click binding per flag, passing the checked state to the given setter as 1 or 0.
    const auto flag = [this](const char* name, void (CVarnokKeyboardDevice::*set)(int)) {
        return Bind().On<QAbstractButton>(QString::fromLatin1(name), &QAbstractButton::clicked, [this, set](bool on) {
            m_keyboard.Run([on, set](CVarnokKeyboardDevice& k) { (k.*set)(on ? 1 : 0); });
        });
    };
    m_winLock = flag("winlockflag_option", &CVarnokKeyboardDevice::SetWinFlag);
    m_wFlag = flag("wflag_option", &CVarnokKeyboardDevice::SetWFlag);
    m_key6 = flag("6flag_option", &CVarnokKeyboardDevice::SetKey6Flag);
    // The rate is kept when the slider comes to rest, not at every step of a drag.
    m_repeat = bind.On<QSlider>(QStringLiteral("repeat_rate_slider"), &QSlider::valueChanged, [this](int rate) {
        ShowRate(InputValueScale::HostRepeatRate(rate));
        // The slider is down during a drag, so only steps made without dragging keep the rate
        // here. A drag keeps it once, on release.
        if (m_repeat && !m_repeat->isSliderDown())
            KeepRate(rate);
    });
    if (m_repeat)
        connect(m_repeat, &QSlider::sliderReleased, this, [this] { KeepRate(m_repeat->value()); });
    m_delayLabel = bind.Find<QLabel>(QStringLiteral("repeat_delay_time_label1"));
    // Without a desktop to take them the rows say nothing more than before.
    m_desktopHint.SetLabel(bind.Optional<QLabel>(QStringLiteral("repeat_hint")));
    m_rateValue = bind.Optional<QLabel>(QStringLiteral("repeat_rate_value"));
    // The page's texts are made again on a language change; these labels' after them.
    OnLanguageChanged([this] {
        ShowRepeatDelay(m_delayMs);
        ShowRate(m_rate);
        m_desktopHint.Show();
    });
    m_desktopHint.Show();
    // The desktop's values, read whenever the page comes into view.
    m_desktop = DesktopInputSettings::Shared();
    connect(m_desktop.get(), &DesktopInputSettings::KeyRepeatRead, this, &KeyboardSystemEditor::ShowDesktop);
    connect(m_desktop.get(), &DesktopInputSettings::KeyRepeatApplied, this,
            [this](const DesktopInputInfo& info, const QString& problem) { m_desktopHint.Applied(info, problem); });
    // The filter sits on the slider's parent, so that widget's Show events re-read the desktop's
    // values.
    if (m_repeat && m_repeat->parentWidget())
        m_repeat->parentWidget()->installEventFilter(this);
    // Await comes before the read, so ShowDesktop's Read call can tell whether a page change came
    // in between.
    m_desktopHint.Await();
    m_desktop->ReadKeyRepeat();
}

void KeyboardSystemEditor::KeepRate(int rate)
{
    // The slider value goes to the device as it is. The desktop gets the rate converted by
    // InputValueScale.
    m_keyboard.Run([rate](CVarnokKeyboardDevice& k) { k.SetRepeat(rate); });
    m_desktopHint.Changed();
    KeyRepeatValues host;
    host.rate = InputValueScale::HostRepeatRate(rate);
    m_desktop->ApplyKeyRepeat(host);
}

bool KeyboardSystemEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        m_desktopHint.Await();
        m_desktop->ReadKeyRepeat();
    }
    // Every event is passed on; only Show also triggers a read.
    return PageEditor::eventFilter(watched, event);
}

void KeyboardSystemEditor::ShowRate(double rate)
{
    m_rate = rate;
    // Three significant digits, e.g. a rate of 33.333 shows as "33.3".
    if (m_rateValue)
        m_rateValue->setText(Text(QStringLiteral("repeat_rate_value_text"))
                                 .arg(QString::number(rate, 'g', 3)));
}

void KeyboardSystemEditor::ShowDesktop(const DesktopInputInfo& info, const KeyRepeatValues& values)
{
    // A change made on the page since the read was asked wins over what the read found.
    if (!m_desktopHint.Read(info))
        return;
    // A rate that arrives during a drag is ignored, so the handle is not moved out from under the
    // user.
    if (values.rate && m_repeat && !m_repeat->isSliderDown()) {
        const QSignalBlocker block(m_repeat);
        // The slider goes to the nearest step; the label keeps the exact rate.
        m_repeat->setValue(InputValueScale::RepeatSlider(*values.rate));
        // The desktop's own rate, which may lie between the slider's steps.
        ShowRate(*values.rate);
    }
    if (values.delayMs) {
        // Only the button whose index equals the chosen one is checked; the others are cleared.
        const int index = InputValueScale::RepeatDelayChoice(*values.delayMs);
        for (const auto& [i, button] : m_delays)
            Check(button, i == index);
        // The desktop's own delay, which may lie between the choices.
        ShowRepeatDelay(*values.delayMs);
    }
}

void KeyboardSystemEditor::ShowRepeatDelay(int ms)
{
    m_delayMs = ms;
    if (m_delayLabel)
        m_delayLabel->setText(Text(QStringLiteral("Repeat_Delay_Time")) +
                              Text(QStringLiteral("pointer_ms_text")).arg(ms));
}

void KeyboardSystemEditor::StateChanged(const PageState& state)
{
    auto* profile = m_keyboard.ProfileOf(state);
    // Without a profile for this state the controls keep what they show.
    if (!profile)
        return;
    const KeyboardSystemRecord system = profile->ReadKeyboardSystem();
    // A polling rate outside the option indices leaves every button unchecked.
    for (const auto& [index, button] : m_polling)
        Check(button, index == system.pollingRate);
    Check(m_winLock, system.winFlag != 0);
    Check(m_wFlag, system.wFlag != 0);
    Check(m_key6, system.key6Flag != 0);
    // Those the desktop has keep showing the desktop's: a profile does not change the desktop.
    if (!m_desktopHint.Info().Has(kAbleRepeatDelay)) {
        for (const auto& [index, button] : m_delays)
            Check(button, index == system.repeatDelay);
        ShowRepeatDelay(CVarnokKeyboardDevice::RepeatDelayMs(system.repeatDelay));
    }
    // Skipped while the slider is held, so a profile update does not fight a drag.
    if (m_repeat && !m_repeat->isSliderDown() && !m_desktopHint.Info().Has(kAbleRepeatRate)) {
        const QSignalBlocker block(m_repeat);
        m_repeat->setValue(system.repeat);
        // Reads the value back after setValue, so a profile value outside the slider's range shows
        // as the clamped step.
        ShowRate(InputValueScale::HostRepeatRate(m_repeat->value()));
    }
}
