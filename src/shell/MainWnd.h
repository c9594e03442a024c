#pragma once

#include "devices/discovery/DeviceManagerListener.h"
#include "profiles/DataFolders.h"
#include "shell/LightingBuses.h"
#include "shell/LightingPages.h"
#include "shell/NotifyDispatch.h"
#include "update/UpdateItem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CAboutWnd;
class CDeviceManager;
class CSetWnd;
class ControlTimers;
class DevicePageView;
class DevicePages;
class HidBackend;
class LanguageManager;
class LightingControl;
class LightingCoordinator;
class MainWindowTray;
class NotifyBridge;
class QMenu;
class SdkServerHost;
class SelectorBar;

// The program's one top-level window: built from the skin's "XML_MAIN", it
// holds the device pages with their selector items and power indicators, the
// tray icon and the secondary windows, and routes every notification of its
// controls through its dispatch tables. Frameless: the skin draws the title
// bar, and a press on its empty part moves the window.
class CMainWnd : public QWidget, private DeviceManagerListener, private LightingPages {
    Q_OBJECT
public:
    static constexpr int kTimerDpi = 1011;
    static constexpr int kTimerTrayMenu = 1032;
    // The height of the title bar a press can move the window by.
    static constexpr int kCaptionHeight = 60;

    struct Options {
        CDataFolders folders;
        // Whether a notification area exists; unset: follow the desktop's.
        std::optional<bool> trayAvailable;
        // The session bus (the lighting service) and the system bus (suspend).
        LightingBuses buses = {};
        // Serve lighting to OpenRGB SDK clients for this run (else as the settings
        // say), on sdkServerPort or the settings' port.
        bool sdkServerOnce = false;
        std::optional<uint16_t> sdkServerPort = std::nullopt;
    };
    // The language table in use.
    LanguageManager& Language() { return *m_language; }
    // Makes the language of this index ("Language.config" order) the one in
    // use and remembered; the key info lists follow.
    void ApplyLanguage(int index);

    CMainWnd(HidBackend& backend, Options options, QWidget* parent = nullptr);
    ~CMainWnd() override;

    // Builds the layout and initialises ("windowinit"); false with the reason
    // in *error when the skin has no usable "XML_MAIN".
    bool Build(QString* error = nullptr);
    // Starts the discovery thread (the window shows on its first report).
    void StartDiscovery();
    // Stops the threads (bounded) and lets the pages stop theirs.
    void Shutdown();

    QWidget* Root() const { return m_root; }
    NotifyDispatch& Dispatch() { return m_dispatch; }
    ControlTimers& Timers() { return *m_timers; }
    CDeviceManager& Devices() { return *m_devices; }
    SelectorBar& Bar() { return *m_bar; }
    // The page of the shown and checked selector item; null when none.
    DevicePageView* CurrentPage() const;
    DevicePageView* PageView(int deviceIndex) const;
    int CurrentDeviceIndex() const { return m_currentDevice.index; }
    // The DPI the windows size themselves by, and the monitor rule's value.
    int Dpi() const { return m_dpi; }
    int MonitorDpi() const { return m_monitorDpi; }
    bool TrayAvailable() const { return m_trayAvailable; }
    QMenu* TrayMenu() const;

    void ApplyWindowDpi();
    void CloseSecondaryWindows();
    // Whether this program drives the devices' lighting (the button "control_light_status").
    int LightControlFlag() const;
    LightingControl* Lighting() const { return m_lightingControl; }
    LightingCoordinator* LightingCoordination() const { return m_lighting; }
    void SetLightControlAll(int flag);
    void SetWindowActiveAll(int flag);
    void SetTrayFlagAll(int flag);
    // The close button: hide to the tray, or minimise where there is no tray.
    void HideToTray();
    // The devices are told whether the window is on screen.
    void OnScreenChanged();
    // The tray's left click: hide when shown, show when hidden.
    void ToggleFromTray();
    // Shows the window in front (arrival).
    void BringToFront();
    // The instance message (the first discovery report, a second instance):
    // the pages leave the tray state and the window comes to the front.
    void RaiseFromInstance();
    // Ends the program: key changes not yet written are asked about first
    // (written, discarded, or the program stays; not when the end comes from
    // outside, as a signal), then the secondary windows close, the window
    // closes for good (threads stopped) and QuitRequested is sent.
    void Quit(bool askAboutKeys = true);
    // A tray menu command by item name ("about_menu", "setwnd_menu", "exit").
    void MenuCommand(const QString& name);
    // Secondary windows register here while they are open (at most one per slot).
    enum SecondarySlot { kSettings, kAbout, kColourPicker, kMusic, kSecondaryCount };
    void SetSecondaryWindow(SecondarySlot slot, QWidget* window);
    QWidget* SecondaryWindow(SecondarySlot slot) const { return m_secondary[slot]; }

    // The notification entry: every control's notification arrives here.
    void Notify(const Notification& notification);

    // The settings window, modal, centred or near the main window's top right;
    // at most one. Its language choice becomes the program's.
    void OpenSettingsWindow(bool centred);
    void OpenAboutWindow();
    // The two windows as those calls make them, not yet shown.
    std::unique_ptr<CSetWnd> CreateSettingsWindow(bool centred);
    std::unique_ptr<CAboutWnd> CreateAboutWindow();

signals:
    // The user ended the program ("exit").
    void QuitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // LightingPages: what the lighting coordinator may reach.
    DevicePageView* PageOnView() const override { return CurrentPage(); }
    std::vector<DevicePageView*> LightablePages() const override;
    LightingControl* LightingSwitch() const override { return m_lightingControl; }
    void ShowUpdaterStatus(uint32_t wparam, uint32_t lparam) override;
    bool RunMusicWindow(AudioStyleSet& styles) override;

    struct CurrentDevice {
        int index = 0;
        int kind = 0;
        int variant = 0;
    };

    // DeviceManagerListener.
    void InstanceNotification() override;
    void PageCreated(int deviceIndex, DeviceSession& page) override;
    void DeviceArrived(size_t slotIndex, const DeviceSlot& slot) override;
    void ItemChanged(int deviceIndex, bool shown, bool selected) override;
    void NoDeviceLink(bool shown) override;

    void AddOwnRows();
    void OnWindowInit();
    void OnTimer(int id);
    void OnDeviceSelect();
    // Before the page on view gives way to page `next`: key changes not yet
    // written are written or discarded; false when the user stays.
    bool LeavePage(int next);
    // The arrows' switch: LeavePage asked already.
    void SwitchPage(int deviceIndex);
    void ShowAndSelect(int deviceIndex);
    void UpdateNoDeviceLink();
    void MakeTray();
    // The update item table with the versions of the products present.
    std::vector<UpdateItem> UpdateItems() const;

    HidBackend& m_backend;
    Options m_options;
    bool m_trayAvailable = false;
    bool m_quitting = false;
    bool m_shutDown = false;
    bool m_switchingPage = false;
    std::set<int> m_keysSettled;  // pages whose key changes a quit has written or discarded

    QPointer<QWidget> m_root;
    NotifyBridge* m_bridge = nullptr;
    ControlTimers* m_timers = nullptr;
    NotifyDispatch m_dispatch;
    std::unique_ptr<SelectorBar> m_bar;
    std::unique_ptr<DevicePages> m_pages;
    MainWindowTray* m_tray = nullptr;  // child of the window
    LightingControl* m_lightingControl = nullptr;  // child of the window
    LightingCoordinator* m_lighting = nullptr;     // child of the window
    std::array<QPointer<QWidget>, kSecondaryCount> m_secondary;
    std::unique_ptr<LanguageManager> m_language;

    CurrentDevice m_currentDevice;
    int m_dpi = 96;
    int m_monitorDpi = 96;
    bool m_resolutionChanged = false;
    int m_screenWidth = 1920;
    int m_screenHeight = 1080;
    std::string m_profileOwner;

    // Last: its threads stop and its pages go before the views and widgets.
    std::unique_ptr<CDeviceManager> m_devices;
    // Goes before the device manager (its server asks the pages).
    std::unique_ptr<SdkServerHost> m_sdkServer;
};
