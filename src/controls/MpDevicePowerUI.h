#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <cstdint>

class QProgressBar;

// The wireless power and battery indicator of a device. Its children, found
// by name inside it: "device_power_value" (a label: "30%"), "device_wuxian_logo"
// (wireless mark), "device_power_status" (a label showing the charge image),
// "device_Power_progress" (a progress bar: the empty part of the battery),
// "device_phone_type" (a label: the pad's phone type) and
// "device_power_Layout" (the part ShowLayout shows or hides).
class CMpDevicePowerUI : public QWidget {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "MpDevicePower";
    static constexpr std::size_t kRecordBytes = 64;

    explicit CMpDevicePowerUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value);

    void SetKind(int kind, int role);
    int Kind() const { return m_kind; }
    int Role() const { return m_role; }

    // The device's power record (battery level, charge state, -, wireless
    // flag, -, phone type, ...); at most 64 bytes are read, the rest is 0.
    // Nothing is shown unless all five indicator children exist.
    void ShowPower(const std::uint8_t* record, std::size_t length);
    void ShowLayout(bool visible);

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    template <class T>
    T* Child(QPointer<T>& cache, const char* name);

    int m_kind = 0;
    int m_role = 0;
    QPointer<QWidget> m_value;
    QPointer<QWidget> m_wirelessLogo;
    QPointer<QWidget> m_status;
    QPointer<QProgressBar> m_progress;
    QPointer<QWidget> m_phoneType;
    QPointer<QWidget> m_layout;
};
