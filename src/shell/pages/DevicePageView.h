#pragma once

#include "devices/models/DevicePageObserver.h"
#include "hid/DeviceKind.h"
#include "profiles/ProfileRecords.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CDeviceProfileUI;
class CVarnokUSBDevice;

// The widgets of one device page bound to its model: key and light buttons
// on the product picture, the function tabs, the power indicator, the key
// info list and the profile bar. The model's page calls arrive here on the UI
// thread (DevicePage forwards them). The base binds the buttons of the first
// selection panel; the kinds bind their own containers and paint their way.
class DevicePageView : public DevicePageObserver {
public:
    // What a key does, as a text (or language key) for the key info list;
    // unset or empty: KeyFunctionNames' text, macros named from the macro list.
    using FunctionNamer = std::function<QString(const KeyEntry&)>;
    // The language key of key number `key` of a device kind; unset or empty:
    // KeyFunctionNames' name. Keys the kind does not have get no row.
    using KeyNamer = std::function<QString(DeviceKind kind, int key)>;

    DevicePageView(CVarnokUSBDevice& model, QWidget* page, QWidget* powerIndicator, QWidget* window);
    ~DevicePageView() override;
    DevicePageView(const DevicePageView&) = delete;
    DevicePageView& operator=(const DevicePageView&) = delete;

    // The binder of the model's kind.
    static std::unique_ptr<DevicePageView> Make(CVarnokUSBDevice& model, QWidget* page, QWidget* powerIndicator,
                                                QWidget* window);

    // Binds the buttons and sets up the profile bar (its selected profile becomes the model's).
    void Bind();

    CVarnokUSBDevice& Model() { return m_model; }
    QWidget* Page() const { return m_page; }
    QWidget* PowerIndicator() const { return m_power; }
    CDeviceProfileUI* ProfileBar() const;
    const std::vector<QPointer<QWidget>>& KeyButtons() const { return m_keyButtons; }
    const std::vector<QPointer<QWidget>>& LightButtons() const { return m_lightButtons; }

    void SetLightControl(int flag);
    void SetWindowActive(int flag);
    void SetTrayFlag(int flag);
    void ShowFunctionPage(int page);
    // Rebuilds the key info list (a language change, a key change).
    virtual void RebuildKeyInfo();
    static void SetFunctionNamer(FunctionNamer namer);
    static void SetKeyNamer(KeyNamer namer);

    // DevicePageObserver.
    void RefreshPage(CVarnokUSBDevice& device) override;
    void ShowMessage(const std::string& textKey, std::optional<int> number) override;
    // The paint timer calls this every 5 ms on a wired device; the buttons
    // follow the LED list at most once per kLightFrameMs, as a repaint of
    // the page picture each time costs more than it shows.
    void PaintLights(CVarnokUSBDevice& device) final;
    static constexpr int kLightFrameMs = 40;
    void SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch) override;
    void PowerRecord(const std::array<uint8_t, 6>& record, int batteryLevel) override;
    void EnableKeyButton(int logicalKey, bool enabled) override;

protected:
    // The container whose key and light buttons are bound; the base takes the
    // first selection panel of the page (or the page).
    virtual QWidget* ButtonContainer() const;
    // A key button named by prefix and number (index -1: its name has no
    // number); the base knows "key_" and "light_".
    virtual void BindButton(QWidget* button, const QString& prefix, int index);
    // The key list the key info list shows; empty for kinds without keys.
    std::vector<KeyEntry> KeyList() const;
    // Paints the light buttons (light control on, once per frame); the base
    // paints light button n with LED n.
    virtual void PaintLightButtons();
    // Paints light button n with LED n.
    void PaintLedButtons(const std::vector<QPointer<QWidget>>& buttons);
    QWidget* Window() const { return m_window; }
    // The main window's DPI (its "dpi" property), for the message boxes.
    int OwnerDpi() const;

    std::vector<QPointer<QWidget>> m_keyButtons;
    std::vector<QPointer<QWidget>> m_lightButtons;

private:
    CVarnokUSBDevice& m_model;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_power;
    QPointer<QWidget> m_window;
    QPointer<CDeviceProfileUI> m_profileBar;
    QElapsedTimer m_lightFrame;
};
