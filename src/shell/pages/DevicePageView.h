#pragma once

#include "devices/discovery/DeviceSessionObserver.h"
#include "editors/common/EditorContext.h"
#include "hid/DeviceKind.h"
#include "profiles/ProfileRecords.h"
#include "ui/SkinPart.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class BusySpinner;
class EditorBinder;
class CDeviceProfileUI;
class CVarnokUSBDevice;
class DeviceSession;
class PageEditor;

// The widgets of one device page bound to its product: key and light
// buttons on the product picture, the function tabs, the power indicator,
// the key info list, and the editors the skin puts on the page (the profile
// bar first). The view and each of its editors observe the product's
// DeviceSession, which calls them on the UI thread; they show the state the
// model published and queue every change as device work. The base binds the buttons of the
// first selection panel; the kinds bind their own containers and paint their way.
class DevicePageView : public DeviceSessionObserver {
public:
    DevicePageView(DeviceSession& device, QWidget* page, QWidget* powerIndicator, QWidget* window);
    ~DevicePageView() override;
    DevicePageView(const DevicePageView&) = delete;
    DevicePageView& operator=(const DevicePageView&) = delete;

    // The view of the device's kind.
    static std::unique_ptr<DevicePageView> Make(DeviceSession& device, QWidget* page, QWidget* powerIndicator,
                                                QWidget* window);

    // Binds the buttons, the function tabs and the editors, and asks the
    // model for the kind's profiles (the list's selection becomes its profile).
    void Bind();
    // Makes the page's widgets inside host (the page given to the view);
    // null when its layout cannot be built. With later, the sub-layouts are
    // left there as stand-ins, built one by one afterwards.
    using PageMaker = std::function<QWidget*(QWidget* host, SkinParts* later)>;
    // As Bind, but the widgets wait until the page is first on view (built
    // in steps) or needed (EnsureBuilt); the model is asked for its profiles
    // now. What the page is told meanwhile is kept and shown when it is built.
    void BindLater(PageMaker maker);
    bool Built() const { return !m_maker && !m_building; }
    // Builds a page bound with BindLater, once: what is left of it at once,
    // its key info list whole.
    void EnsureBuilt();
    // Builds a page bound with BindLater one step per turn of the event loop,
    // each short enough for the window to keep answering: its frame now, then
    // each of its sub-layouts, then its editors with what they were told.
    void BuildInSteps();
    // Told once the page's widgets and editors exist (after EnsureBuilt built them).
    void SetBuiltHandler(std::function<void(DevicePageView&)> handler) { m_builtHandler = std::move(handler); }
    // Told the LightInfo on view and whether the product is attached, at every
    // state and lighting editor state, whether the page is built or not.
    using LightInfoListener = std::function<void(const LightInfoRecord& light, bool connected)>;
    void SetLightInfoListener(LightInfoListener listener) { m_lightInfoListener = std::move(listener); }
    // The product's selector item: it shows the busy sign too.
    void SetSelectorItem(QWidget* item);
    // What locks the window's own controls while a macro records (before Bind).
    void SetWindowLock(std::function<void(bool locked)> lock) { m_windowLock = std::move(lock); }

    DeviceSession& Device() { return m_device; }
    // The model: its identity and LED colours only (the rest is its worker's).
    const CVarnokUSBDevice& Model() const;
    DeviceKind Kind() const;
    // The product's family, decided once from its kind.
    ProductFamily Family() const { return m_family; }
    QWidget* Page() const { return m_page; }
    QWidget* PowerIndicator() const { return m_power; }
    CDeviceProfileUI* ProfileBar() const;
    const std::vector<QPointer<QWidget>>& KeyButtons() const { return m_keyButtons; }
    const std::vector<QPointer<QWidget>>& LightButtons() const { return m_lightButtons; }
    const std::vector<QPointer<PageEditor>>& Editors() const { return m_editors; }
    // The view's own bindings (the function tabs); null before Bind.
    const EditorBinder* Binder() const { return m_binder.get(); }
    // The editor of class T on this page, or null.
    template <class T>
    T* EditorOf() const
    {
        for (const QPointer<PageEditor>& editor : m_editors)
            if (auto* typed = qobject_cast<T*>(editor.data()))
                return typed;
        return nullptr;
    }

    void SetLightControl(int flag);
    int LightControl() const { return m_lightControl; }
    void SetWindowActive(int flag);
    void SetTrayFlag(int flag);
    // Shows function page 1..8 at once and tells the model.
    void ShowFunctionPage(int page);
    int FunctionPage() const { return m_functionPage; }
    bool BusyShown() const;
    // Rebuilds the key info list (a language change, a key change): the rows
    // it lacks come kKeyInfoRowsPerTurn per turn of the event loop.
    virtual void RebuildKeyInfo();
    static constexpr int kKeyInfoRowsPerTurn = 24;

    // DeviceSessionObserver.
    void StateChanged(const PageState& state) override;
    void Busy(bool busy) override;
    // The same message again while it shows, or within kRepeatedMessageMs after, is not shown.
    void ShowMessage(const std::string& textKey, std::optional<int> number) override;
    static constexpr int kRepeatedMessageMs = 3000;
    // The paint timer calls this every kLightFrameMs while the page is on
    // screen (more often while the lights go to the device as well); the
    // buttons follow the LED list at most once a frame, as a repaint of the
    // page picture each time costs more than it shows. The slack keeps a
    // timer's jitter from halving the frames.
    void PaintLights() final;
    static constexpr int kLightFrameMs = 40;
    static constexpr int kLightFrameSlackMs = 10;
    void SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch) override;
    void PowerRecord(const std::array<uint8_t, 6>& record, int batteryLevel) override;
    void EnableKeyButton(int logicalKey, bool enabled) override;
    void LightingEditorState(const LightInfoRecord& lightInfo) override;
    void AudioValue(const std::string& name, double value) override;
    void ProfileNumber(int profile) override;
    // A click on key button N: the first editor that takes it acts.
    void KeyButtonClicked(int keyIndex);
    // The product went away while this page was on view: the user is told,
    // and of the key changes not yet written, which stay for its return.
    void ProductGone();

protected:
    // The container whose key and light buttons are bound; the base takes the
    // first selection panel of the page (or the page).
    virtual QWidget* ButtonContainer() const;
    // A key button named by prefix and number (index -1: its name has no
    // number); the base knows "key_" and "light_".
    virtual void BindButton(QWidget* button, const QString& prefix, int index);
    // Paints the light buttons (light control on, once per frame); the base
    // paints light button n with LED n.
    virtual void PaintLightButtons();
    // Paints light button n with LED n.
    void PaintLedButtons(const std::vector<QPointer<QWidget>>& buttons);
    QWidget* Window() const { return m_window; }
    // The main window's DPI (its "dpi" property), for the message boxes.
    int OwnerDpi() const;
    // The state the model last published.
    const PageState& State() const;

    std::vector<QPointer<QWidget>> m_keyButtons;
    std::vector<QPointer<QWidget>> m_lightButtons;

private:
    // What a page not yet built was told, shown when it is built.
    struct HeldEvents {
        std::map<std::string, double> audio;
        std::optional<int> profileNumber;
        std::optional<std::pair<int, int>> tabs;
        std::map<int, bool> keyButtonsEnabled;
    };

    // One step of building a page bound with BindLater; false when none is left.
    bool BuildStep();
    void BindWidgets();
    // The profile bar and its function tabs.
    void BindProfileBar();
    void ShowHeldEvents();
    void BindFunctionTabs();
    void MakeEditors();
    // A macro recording locks the selector, the page's header and the key editor's buttons.
    void LockForRecording(bool locked);

    DeviceSession& m_device;
    ProductFamily m_family;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_power;
    QPointer<QWidget> m_window;
    QPointer<CDeviceProfileUI> m_profileBar;
    std::vector<QPointer<PageEditor>> m_editors;
    std::unique_ptr<QObject> m_bindContext;
    std::unique_ptr<EditorBinder> m_binder;
    QPointer<BusySpinner> m_pageBusy;
    QPointer<BusySpinner> m_itemBusy;
    QElapsedTimer m_lightFrame;
    QPointer<QObject> m_visibility;  // a PageVisibilityWatch on the page
    // Messages shown lately: when each was closed (-1: still open).
    std::map<QString, qint64> m_recentMessages;
    QElapsedTimer m_messageClock;
    int m_lightControl = 1;
    int m_functionPage = 1;
    std::function<void(bool locked)> m_windowLock;
    PageMaker m_maker;
    bool m_building = false;  // made, its parts and editors to come
    SkinParts m_parts;
    HeldEvents m_held;
    std::function<void(DevicePageView&)> m_builtHandler;
    LightInfoListener m_lightInfoListener;
    QTimer m_steps;  // the next building step, at the next turn of the event loop
    QTimer m_keyInfoRows;  // the key info rows still to make, at the next turn
};
