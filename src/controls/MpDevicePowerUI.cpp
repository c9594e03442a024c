/*
 * Fills the power indicator's named children from a device record. Children are searched by name
 * below the control's direct children and cached in QPointer fields. A child not yet found, or
 * since destroyed, is searched for again at the next use. The kind stored by SetKind decides which
 * extra parts ShowPower touches: the wireless mark only for kind 2 and the phone type only for
 * kind 3. A left click released inside the control sends "selectchanged".
 */
#include "controls/MpDevicePowerUI.h"

#include "controls/ChildImage.h"
#include "ui/ControlFinder.h"
#include "ui/ControlProps.h"

#include <QMouseEvent>
#include <QProgressBar>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kMouse = 2;
constexpr int kMousePad = 3;

struct PhoneType {
    const char* tooltipKey;
    const char* image;
};

// Byte 5 of the record picks the phone type; any value other than 1, 2 or 3 gets the no-device
// tooltip and image.
PhoneType PhoneTypeOf(std::uint8_t type)
{
    switch (type) {
    case 1: return {"Phone_type_iphone", "file='power/Phone_type_iphone.png'"};
    case 2: return {"Phone_type_samsung", "file='power/Phone_type_samsung.png'"};
    case 3: return {"Phone_type_other", "file='power/Phone_type_other.png'"};
    default: return {"Phone_type_no_device", "file='power/Phone_type_no_device.png'"};
    }
}

} // namespace

CMpDevicePowerUI::CMpDevicePowerUI(QWidget* parent)
    : QWidget(parent)
{
}

void CMpDevicePowerUI::SetAttribute(const QString& name, const QString& value)
{
    ControlProps::SetAttribute(this, name, value);
}

void CMpDevicePowerUI::SetKind(int kind, int role)
{
    m_kind = kind;
    m_role = role;
}

template <class T>
T* CMpDevicePowerUI::Child(QPointer<T>& cache, const char* name)
{
    // Searching from each child rather than from this keeps the control itself from matching the
    // name.
    if (!cache) {
        // Inside this control only, never the control itself.
        for (QObject* child : children()) {
            if (QObject* found = FindControl(child, QString::fromLatin1(name))) {
                // A match of another type leaves the cache empty and ends the search, so the call
                // returns null and searches again next time.
                cache = qobject_cast<T*>(found);
                break;
            }
        }
    }
    return cache.data();
}

void CMpDevicePowerUI::ShowPower(const std::uint8_t* record, std::size_t length)
{
    // A zero-filled copy, so a null or short record reads as zeros: with length 2, level and
    // charge come from the record, and the wireless flag and phone type are 0.
    std::array<std::uint8_t, kRecordBytes> bytes{};
    if (record)
        std::memcpy(bytes.data(), record, std::min(length, bytes.size()));

    QWidget* value = Child(m_value, "device_power_value");
    QWidget* logo = Child(m_wirelessLogo, "device_wuxian_logo");
    QWidget* status = Child(m_status, "device_power_status");
    QProgressBar* progress = Child(m_progress, "device_Power_progress");
    QWidget* phoneType = Child(m_phoneType, "device_phone_type");
    // All five are required, even the logo and phone type that only some kinds use.
    if (!value || !logo || !status || !progress || !phoneType)
        return;

    const int level = bytes[0];
    const std::uint8_t charge = bytes[1];
    const bool wireless = bytes[3] != 0;

    // The bar shows the empty part of the battery: level 30 sets it to 70.
    progress->setValue(100 - level);
    value->setProperty("text", QStringLiteral("%1%2").arg(level).arg(QStringLiteral("%")));

    if (m_kind == kMouse)
        logo->setVisible(wireless);

    switch (charge) {
    case 0:
        progress->setVisible(true);
        ChildImage::SetBackground(status, QStringLiteral("file='power/powered.png'"));
        break;
    case 1:
        // While charging wirelessly the bar is hidden and the wireless charging image is shown
        // instead.
        progress->setVisible(!wireless);
        ChildImage::SetBackground(status, wireless ? QStringLiteral("file='power/wuxian_powering.png'")
                                                   : QStringLiteral("file='power/powering.png'"));
        break;
    case 2:
        progress->setVisible(true);
        ChildImage::SetBackground(status, QStringLiteral("file='power/power.png'"));
        break;
    // Other charge values leave the bar and the status image as they were.
    default:
        break;
    }

    if (m_kind == kMousePad) {
        const PhoneType type = PhoneTypeOf(bytes[5]);
        ChildImage::SetTooltipKey(phoneType, QString::fromLatin1(type.tooltipKey));
        ChildImage::SetBackground(phoneType, QString::fromLatin1(type.image));
    }
}

void CMpDevicePowerUI::ShowLayout(bool visible)
{
    if (QWidget* layout = Child(m_layout, "device_power_Layout"))
        layout->setVisible(visible);
}

void CMpDevicePowerUI::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // The release must fall inside the control, so a press dragged out and released sends nothing.
    if (isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit notify(QStringLiteral("selectchanged"), 0, 0);
}
