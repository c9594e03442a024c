/*
 * Binds the Pointer tab's sliders and checks to the profile and to the desktop's mouse settings. A
 * control change goes through Store, which queues the whole record for the mouse model and hands
 * only the changed fields, in the desktop's units, to DesktopInputSettings. Desktop reads are
 * asked at construction and on each Show of the speed slider's parent. They come back through
 * ShowDesktop, which sets the controls without signals and keeps the exact values in m_shown.
 * StateChanged fills from the profile only what the desktop lacks, and ShowValues writes the
 * labels from m_shown or from the sliders.
 */
#include "editors/pointer/PointerSettingsEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokMouseDevice.h"
#include "platform/DesktopInputSettings.h"
#include "platform/InputValueScale.h"
#include "profiles/MouseProfiledata.h"
#include "ui/ControlFinder.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>


PointerSettingsEditor::PointerSettingsEditor(MouseContext context, QWidget* page)
    : PageEditor(context.editor, page, QStringLiteral("pointer settings")), m_mouse(context.product),
      m_desktopHint({QStringLiteral("pointer_hint_gnome_text"), QStringLiteral("pointer_hint_kde_text"),
                     QStringLiteral("pointer_hint_x11_text"), [this] {
                         // The hint names the window's link to the desktop's mouse settings only where the window shows it.
                         const QWidget* link = Owner() ? FindControlAs<QWidget>(Owner(), u"windowdeviceset_0") : nullptr;
                         // Owner() may be null here; the link then counts as absent and the plain
                         // hint is chosen.
                         return link && !link->isHidden() ? QStringLiteral("pointer_hint_text")
                                                          : QStringLiteral("pointer_hint_plain_text");
                     }})
{
    EditorBinder& bind = Bind();
    // Each control passes its own Field bit, so Store resets only that field's shown desktop value
    // and hands the desktop only that field.
    m_speed = bind.On<QSlider>(QStringLiteral("pointer_speed_slider"), &QSlider::valueChanged, [this] { Store(kSpeed); });
    m_precision = bind.On<QAbstractButton>(QStringLiteral("pointer_precision_check"), &QAbstractButton::clicked,
                                           [this] { Store(kPrecision); });
    m_scroll = bind.On<QSlider>(QStringLiteral("scroll_speed_slider"), &QSlider::valueChanged, [this] {
        // Moving the wheel slider leaves page scrolling.
        if (m_page) {
            // Unchecked without signals; the single Store(kWheel) below then sends lines, not a
            // page, because FromControls reads the cleared check.
            const QSignalBlocker block(m_page);
            m_page->setChecked(false);
        }
        Store(kWheel);
    });
    m_page = bind.On<QAbstractButton>(QStringLiteral("scrolls_page_check"), &QAbstractButton::clicked,
                                      [this] { Store(kWheel); });
    m_doubleClick = bind.On<QSlider>(QStringLiteral("double_click_slider"), &QSlider::valueChanged,
                                     [this] { Store(kDoubleClick); });
    m_speedValue = bind.Find<QLabel>(QStringLiteral("pointer_speed_value"));
    m_scrollValue = bind.Find<QLabel>(QStringLiteral("scroll_speed_value"));
    m_doubleClickValue = bind.Find<QLabel>(QStringLiteral("double_click_value"));
    // With tracking off, valueChanged fires when a drag ends rather than on every step, so one
    // drag stores once.
    for (QSlider* slider : {m_speed, m_scroll, m_doubleClick})
        if (slider)
            slider->setTracking(false);
    // The value texts ("3 lines", "500 ms") come from the language table.
    OnLanguageChanged([this] {
        ShowValues();
        m_desktopHint.Show();
    });
    m_desktopHint.SetLabel(bind.Optional<QLabel>(QStringLiteral("pointer_hint")));
    m_desktopHint.Show();
    // The desktop's values, read whenever the page comes into view.
    m_desktop = DesktopInputSettings::Shared();
    connect(m_desktop.get(), &DesktopInputSettings::PointerRead, this, &PointerSettingsEditor::ShowDesktop);
    connect(m_desktop.get(), &DesktopInputSettings::PointerApplied, this,
            [this](const DesktopInputInfo& info, const QString& problem) { m_desktopHint.Applied(info, problem); });
    // The event filter sits on the speed slider's parent, so each Show of that widget asks for a
    // new read; without a speed slider, the only read is the one at construction.
    if (m_speed && m_speed->parentWidget())
        m_speed->parentWidget()->installEventFilter(this);
    // Await comes before every ReadPointer, here and in eventFilter, so the hint has the ask in
    // hand before its answer can arrive.
    m_desktopHint.Await();
    m_desktop->ReadPointer();
}

bool PointerSettingsEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        m_desktopHint.Await();
        m_desktop->ReadPointer();
    }
    // The event is never consumed here; the base filter gives the answer.
    return PageEditor::eventFilter(watched, event);
}

void PointerSettingsEditor::ShowDesktop(const DesktopInputInfo& info, const PointerValues& values)
{
    // A change made on the page since the read was asked wins over what the read found.
    if (!m_desktopHint.Read(info))
        return;
    // Cleared first, so a field the read did not return falls back to the slider's own converted
    // value in ShowValues.
    m_shown = {};
    const auto set = [](QSlider* slider, int value) {
        if (slider) {
            const QSignalBlocker block(slider);
            slider->setValue(value);
        }
    };
    if (values.speed) {
        set(m_speed, InputValueScale::SpeedSlider(*values.speed));
        m_shown.speed = values.speed;
    }
    if (values.precision && m_precision) {
        const QSignalBlocker block(m_precision);
        m_precision->setChecked(*values.precision);
    }
    if (values.wheelLines) {
        // The page check is touched only where the desktop reports page scrolling. A page value is
        // never put on the lines slider or kept in m_shown, so the slider keeps its previous
        // lines.
        if (m_page && info.Has(kAbleWheelPage)) {
            const QSignalBlocker block(m_page);
            m_page->setChecked(*values.wheelLines == kWheelPage);
        }
        if (*values.wheelLines != kWheelPage) {
            set(m_scroll, InputValueScale::WheelSlider(*values.wheelLines));
            m_shown.wheelLines = values.wheelLines;
        }
    }
    if (values.doubleClickMs && m_doubleClick) {
        set(m_doubleClick, InputValueScale::DoubleClickSlider(*values.doubleClickMs, m_doubleClick->maximum()));
        m_shown.doubleClickMs = values.doubleClickMs;
    }
    ShowValues();
}

// These three forward to InputValueScale unchanged.
int PointerSettingsEditor::HostPointerSpeed(int value) { return InputValueScale::HostPointerSpeed(value); }

int PointerSettingsEditor::HostWheelLines(int value, bool page) { return InputValueScale::HostWheelLines(value, page); }

int PointerSettingsEditor::HostDoubleClickMs(int value, int maximum)
{
    return InputValueScale::HostDoubleClickMs(value, maximum);
}

MouseSystemRecord PointerSettingsEditor::FromControls() const
{
    MouseSystemRecord record;
    // Missing controls count as 0, and slider values are narrowed to 16 bits for the record.
    record.mouseSpeed = static_cast<uint16_t>(m_speed ? m_speed->value() : 0);
    record.pointerPrecision = m_precision && m_precision->isChecked() ? 1 : 0;
    record.wheelScrollLines = static_cast<uint16_t>(m_scroll ? m_scroll->value() : 0);
    record.scrollPage = m_page && m_page->isChecked() ? 1 : 0;
    record.doubleClickTime = static_cast<uint16_t>(m_doubleClick ? m_doubleClick->value() : 0);
    return record;
}

void PointerSettingsEditor::ShowValues()
{
    const SkinContext& skin = Skin();
    const MouseSystemRecord record = FromControls();
    // The desktop's own values where they lie between the sliders' steps.
    if (m_speedValue)
        m_speedValue->setText(QString::number(m_shown.speed.value_or(HostPointerSpeed(record.mouseSpeed))));
    if (m_scrollValue)
        m_scrollValue->setText(record.scrollPage
                                   ? skin.Text(QStringLiteral("pointer_page_text"))
                                   : skin.Text(QStringLiteral("pointer_lines_text"))
                                         .arg(m_shown.wheelLines.value_or(HostWheelLines(record.wheelScrollLines, false))));
    if (m_doubleClickValue && m_doubleClick)
        m_doubleClickValue->setText(
            skin.Text(QStringLiteral("pointer_ms_text"))
                .arg(m_shown.doubleClickMs.value_or(HostDoubleClickMs(record.doubleClickTime, m_doubleClick->maximum()))));
}

void PointerSettingsEditor::Store(unsigned changed)
{
    // Resetting before ShowValues makes the moved control's label show the converted slider value
    // rather than the earlier desktop value.
    if (changed & kSpeed)
        m_shown.speed.reset();
    if (changed & kWheel)
        m_shown.wheelLines.reset();
    if (changed & kDoubleClick)
        m_shown.doubleClickMs.reset();
    ShowValues();
    const MouseSystemRecord record = FromControls();
    // The record is captured by value, so the worker stores the controls as they were now, all
    // five fields, not only the changed one.
    m_mouse.Run([record](CVarnokMouseDevice& model) {
        model.StorePointerSettings(record);
    });
    // The desktop takes the changed value at once (what it has of it).
    m_desktopHint.Changed();
    // Only fields named in changed are set, so ApplyPointer is handed just what the user touched;
    // a click on the precision check (kPrecision) sends precision alone.
    PointerValues host;
    if (changed & kSpeed)
        host.speed = HostPointerSpeed(record.mouseSpeed);
    if (changed & kPrecision)
        host.precision = record.pointerPrecision != 0;
    // Page scrolling travels with the wheel bit: the lines are converted together with the page
    // flag, which the header gives as 255 for a page at a time.
    if (changed & kWheel)
        host.wheelLines = HostWheelLines(record.wheelScrollLines, record.scrollPage != 0);
    if ((changed & kDoubleClick) && m_doubleClick)
        host.doubleClickMs = HostDoubleClickMs(record.doubleClickTime, m_doubleClick->maximum());
    m_desktop->ApplyPointer(host);
}

void PointerSettingsEditor::StateChanged(const PageState& state)
{
    // The state has no profile for this kind, so the controls keep what they show.
    auto* profile = m_mouse.ProfileOf(state);
    if (!profile)
        return;
    const MouseSystemRecord record = profile->ReadMouseSystem();
    const auto set = [](QSlider* slider, int value) {
        if (slider) {
            const QSignalBlocker block(slider);
            slider->setValue(value);
        }
    };
    const auto check = [](QAbstractButton* button, bool on) {
        if (button) {
            const QSignalBlocker block(button);
            button->setChecked(on);
        }
    };
    // Those the desktop has keep showing the desktop's: a profile does not change the desktop.
    const DesktopInputInfo& desktop = m_desktopHint.Info();
    if (!desktop.Has(kAblePointerSpeed))
        set(m_speed, record.mouseSpeed);
    if (!desktop.Has(kAblePrecision))
        check(m_precision, record.pointerPrecision != 0);
    if (!desktop.Has(kAbleWheelLines))
        set(m_scroll, record.wheelScrollLines);
    if (!desktop.Has(kAbleWheelPage))
        check(m_page, record.scrollPage != 0);
    if (!desktop.Has(kAbleDoubleClick))
        set(m_doubleClick, record.doubleClickTime);
    // ShowValues still prefers m_shown, so a desktop value read earlier keeps its label after a
    // profile switch.
    ShowValues();
}
