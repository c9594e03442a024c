#include "editors/pointer/PointerSettingsEditor.h"

#include "devices/discovery/DevicePage.h"
#include "devices/models/VarnokMouseDevice.h"
#include "profiles/MouseProfiledata.h"
#include "ui/ControlFinder.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

PointerSettingsEditor::PointerSettingsEditor(EditorContext context, QWidget* page)
    : PageEditor(std::move(context), page, QStringLiteral("pointer settings"))
{
    EditorBinder& bind = Bind();
    m_speed = bind.On<QSlider>(QStringLiteral("pointer_speed_slider"), &QSlider::valueChanged, [this] { Store(); });
    m_precision = bind.On<QAbstractButton>(QStringLiteral("pointer_precision_check"), &QAbstractButton::clicked,
                                           [this] { Store(); });
    m_scroll = bind.On<QSlider>(QStringLiteral("scroll_speed_slider"), &QSlider::valueChanged, [this] {
        // Moving the wheel slider leaves page scrolling.
        if (m_page) {
            const QSignalBlocker block(m_page);
            m_page->setChecked(false);
        }
        Store();
    });
    m_page = bind.On<QAbstractButton>(QStringLiteral("scrolls_page_check"), &QAbstractButton::clicked,
                                      [this] { Store(); });
    m_doubleClick = bind.On<QSlider>(QStringLiteral("double_click_slider"), &QSlider::valueChanged,
                                     [this] { Store(); });
    m_speedValue = bind.Find<QLabel>(QStringLiteral("pointer_speed_value"));
    m_scrollValue = bind.Find<QLabel>(QStringLiteral("scroll_speed_value"));
    m_doubleClickValue = bind.Find<QLabel>(QStringLiteral("double_click_value"));
    for (QSlider* slider : {m_speed, m_scroll, m_doubleClick})
        if (slider)
            slider->setTracking(false);
    // The value texts ("3 lines", "500 ms") come from the language table.
    connect(&SkinContext::Instance(), &SkinContext::LanguageChanged, this, [this] { ShowValues(); });
    // The hint names the window's link to the desktop's mouse settings only where the window shows it.
    if (auto* hint = bind.Optional<QLabel>(QStringLiteral("pointer_hint"))) {
        const QWidget* link = Owner() ? FindControlAs<QWidget>(Owner(), u"windowdeviceset_0") : nullptr;
        ResourceText::SetKey(hint, link && !link->isHidden() ? QStringLiteral("pointer_hint_text")
                                                             : QStringLiteral("pointer_hint_plain_text"),
                             SkinContext::Instance().Texts());
    }
}

int PointerSettingsEditor::HostPointerSpeed(int value) { return std::clamp(2 * value + 2, 1, 20); }

int PointerSettingsEditor::HostWheelLines(int value, bool page) { return page ? 255 : value + 1; }

int PointerSettingsEditor::HostDoubleClickMs(int value, int maximum) { return (maximum - value + 1) * 100; }

MouseSystemRecord PointerSettingsEditor::FromControls() const
{
    MouseSystemRecord record;
    record.mouseSpeed = static_cast<uint16_t>(m_speed ? m_speed->value() : 0);
    record.pointerPrecision = m_precision && m_precision->isChecked() ? 1 : 0;
    record.wheelScrollLines = static_cast<uint16_t>(m_scroll ? m_scroll->value() : 0);
    record.scrollPage = m_page && m_page->isChecked() ? 1 : 0;
    record.doubleClickTime = static_cast<uint16_t>(m_doubleClick ? m_doubleClick->value() : 0);
    return record;
}

void PointerSettingsEditor::ShowValues()
{
    const SkinContext& skin = SkinContext::Instance();
    const MouseSystemRecord record = FromControls();
    if (m_speedValue)
        m_speedValue->setText(QString::number(HostPointerSpeed(record.mouseSpeed)));
    if (m_scrollValue)
        m_scrollValue->setText(record.scrollPage ? skin.Text(QStringLiteral("pointer_page_text"))
                                                 : skin.Text(QStringLiteral("pointer_lines_text"))
                                                       .arg(HostWheelLines(record.wheelScrollLines, false)));
    if (m_doubleClickValue && m_doubleClick)
        m_doubleClickValue->setText(skin.Text(QStringLiteral("pointer_ms_text"))
                                        .arg(HostDoubleClickMs(record.doubleClickTime, m_doubleClick->maximum())));
}

void PointerSettingsEditor::Store()
{
    ShowValues();
    const MouseSystemRecord record = FromControls();
    Page().Run([record](CVarnokUSBDevice& model) {
        static_cast<CVarnokMouseDevice&>(model).StorePointerSettings(record);
    });
}

void PointerSettingsEditor::StateChanged(const PageState& state)
{
    auto* profile = dynamic_cast<CMouseProfiledata*>(state.profile.get());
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
    set(m_speed, record.mouseSpeed);
    check(m_precision, record.pointerPrecision != 0);
    set(m_scroll, record.wheelScrollLines);
    check(m_page, record.scrollPage != 0);
    set(m_doubleClick, record.doubleClickTime);
    ShowValues();
}
