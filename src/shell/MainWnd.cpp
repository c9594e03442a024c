/*
 * Runs the program's main window. The constructor wires timers, the notification bridge, the page
 * set and a device manager whose factory stamps each new device with data folders, screen size and
 * profile owner; Build then loads the skin layout, selector bar, lighting and tray, and sends
 * itself "windowinit". Every control notification passes through Notify, which handles
 * "windowinit" and "windowsize" itself and hands the rest to the dispatch rows from AddOwnRows.
 * The DeviceManagerListener overrides keep the selector bar and m_currentDevice in step with
 * discovery. Quit sets m_quitting so that closeEvent runs Shutdown instead of hiding to the tray.
 */
#include "shell/MainWnd.h"

#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceOptionTable.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/DefaultDeviceModelFactory.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/keys/PendingKeysQuestion.h"
#include "hid/HidBackend.h"
#include "platform/DebugLog.h"
#include "shell/FirstFocus.h"
#include "shell/LightingControl.h"
#include "shell/LightingCoordinator.h"
#include "shell/MainWindowBackground.h"
#include "shell/MainWindowDpi.h"
#include "shell/MainWindowTray.h"
#include "shell/SdkServerHost.h"
#include "shell/SelectorBar.h"
#include "shell/WindowActivity.h"
#include "shell/pages/DevicePages.h"
#include "shell/pages/DevicePageView.h"
#include "shell/windows/AboutWnd.h"
#include "shell/windows/DesktopSettingsShortcut.h"
#include "shell/windows/LanguageManager.h"
#include "shell/windows/MusicWnd.h"
#include "shell/windows/SetWnd.h"
#include "shell/windows/SkinFrame.h"
#include "ui/ControlFinder.h"
#include "ui/ControlTimers.h"
#include "ui/Dialogs.h"
#include "ui/NotifyBridge.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"
#include "update/ProgramVersion.h"
#include "update/UpdateItemBuilder.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

CMainWnd::CMainWnd(HidBackend& backend, Options options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_backend(backend), m_options(std::move(options))
{
    setObjectName(QStringLiteral("MainWnd"));
    setWindowTitle(QStringLiteral("Gaming device"));
    setProperty("dpi", m_dpi);
    m_language = std::make_unique<LanguageManager>();
    // Timer ids such as kTimerDpi and kTimerTrayMenu come back through OnTimer.
    m_timers = new ControlTimers([this](int id) { OnTimer(id); }, this);
    // Whatever the bridge collects from the widgets attached to it is routed into Notify.
    m_bridge = new NotifyBridge([this](const Notification& n) { Notify(n); }, this);
    m_pages = std::make_unique<DevicePages>(this);
    // Runs for each page view DevicePages builds; the lighting coordinator only exists once Build
    // has run, hence the null check, and attaching the page lets its controls reach Notify.
    m_pages->SetBuiltHandler([this](DevicePageView& view) {
        if (m_lighting)
            m_lighting->PageBuilt(view);
        m_bridge->Attach(view.Page());
    });
    // Parented to the window, so it lives as long as the window; its flag is passed on to every
    // page.
    new WindowActivity(this, [this](int active) { SetWindowActiveAll(active); });

    // The folders are copied into the factory, while screen size and profile owner are read
    // through this on every creation, so devices made after OnWindowInit get the real screen size
    // rather than the 1920x1080 defaults.
    const CDataFolders folders = m_options.folders;
    auto factory = [this, folders](DeviceKind kind, HidBackend& hid) {
        DeviceModel model = DefaultDeviceModelFactory::Create(kind, hid);
        if (model.device) {
            model.device->SetDataFolders(folders);
            model.device->SetScreenSize(m_screenWidth, m_screenHeight);
            model.device->SetProfileOwner(m_profileOwner);
        }
        return model;
    };
    m_devices = std::make_unique<CDeviceManager>(m_backend, factory, static_cast<DeviceManagerListener*>(this));
    // Starts out off screen; OnScreenChanged updates this on every show, hide and window-state
    // change.
    m_devices->SetWindowShown(false);
    AddOwnRows();
}

// Shutdown returns at once when m_shutDown is already set, so a quit that ran it makes this a
// no-op.
CMainWnd::~CMainWnd() { Shutdown(); }

bool CMainWnd::Build(QString* error)
{
    DebugOutput("InitWindow");
    SkinContext& skin = SkinContext::Instance();
    // On failure the window gets no layout and the loader's reason stays in *error.
    m_root = skin.LoadResource(QStringLiteral("XML_MAIN"), this, error);
    if (!m_root)
        return false;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_root);
    // The 800x572 base size; ApplyWindowDpi later recentres the window at this same size.
    resize(MainWindowDpi::kBaseWidth, MainWindowDpi::kBaseHeight);
    MainWindowBackground::Install(m_root, m_options.folders.GetAppDataRoot(), this);
    DesktopSettingsShortcut().ShowAvailable(m_root);
    ResourceText::Retranslate(this, skin.Texts());
    // A language change retranslates the window's texts, the tray menu and the pages' key info
    // lists.
    connect(&skin, &SkinContext::LanguageChanged, this, [this] {
        ResourceText::Retranslate(this, SkinContext::Instance().Texts());
        if (m_tray)
            m_tray->Retranslate();
        m_pages->RebuildKeyInfo();
    });
    m_bar = std::make_unique<SelectorBar>(m_root);
    m_bar->SetSameModeHandler([this](bool moreThanOne) { m_lighting->SameModeAllowed(moreThanOne); });
    // The first provider gives the current device's select button when visible, else the no-device
    // OK button; the second gives the current page's widget, or null when no page is on view.
    new FirstFocus(this, [this]() -> QWidget* {
        const SelectorBar::Item* item = m_bar->Find(m_bar->CurrentDevice());
        if (QAbstractButton* select = item ? SelectorBar::SelectButton(item->widget) : nullptr; select && select->isVisible())
            return select;
        return FindControlAs<QWidget>(m_root, u"nodevice_ok_btn");
    }, [this]() -> QWidget* {
        const DevicePageView* view = CurrentPage();
        return view ? view->Page() : nullptr;
    });
    m_lightingControl = new LightingControl(m_root, [this](int flag) { SetLightControlAll(flag); }, this);
    // The coordinator reaches pages and secondary windows through this object's LightingPages
    // overrides.
    m_lighting = new LightingCoordinator(*this, m_options.folders, m_options.buses, this);
    // The root is attached again after each page is created, so newly built controls also reach
    // Notify.
    m_bridge->Attach(m_root);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, [this] {
            DebugOutput("显示器分辨率发生变化");
            // The DPI is applied now and, through this flag, once more on the root's next
            // "windowsize" notification, after the layout has followed the new geometry.
            m_resolutionChanged = true;
            ApplyWindowDpi();
        });
    MakeTray();
    // Notify handles "windowinit" at once by calling OnWindowInit.
    Notify(Notification{QStringLiteral("windowinit"), m_root->objectName(), m_root.data(), 0, 0});
    return true;
}

void CMainWnd::MakeTray()
{
    MainWindowTray::Actions actions;
    actions.toggle = [this] { ToggleFromTray(); };
    // The context menu opens from a 10 ms kTimerTrayMenu timer, not inside the tray's activation
    // handler.
    actions.contextMenu = [this] { m_timers->Start(kTimerTrayMenu, 10); };
    actions.command = [this](const QString& item) { MenuCommand(item); };
    actions.availabilityChanged = [this](bool available) {
        m_trayAvailable = available;
        // The tray took the hidden window with it: it comes back, minimised.
        if (!available && isHidden() && !m_quitting && !m_shutDown) {
            showMinimized();
            SetTrayFlagAll(0);
        }
    };
    m_tray = new MainWindowTray(this, std::move(actions));
    QIcon icon = windowIcon();
    // A standard style icon is used when the window has none, so the tray never gets a null icon.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    m_tray->Make(icon, m_options.trayAvailable);
    // Reads back what Make settled on: the option's value or the watcher's first report.
    m_trayAvailable = m_tray->Available();
}

QMenu* CMainWnd::TrayMenu() const { return m_tray ? m_tray->Menu() : nullptr; }

void CMainWnd::StartDiscovery()
{
    m_devices->StartDiscovery();
    // The server host is made once; later calls only start it again with the same options.
    if (!m_sdkServer)
        m_sdkServer = std::make_unique<SdkServerHost>(*m_devices, m_backend);
    m_sdkServer->Start(m_options.sdkServerOnce, m_options.sdkServerPort);
}

void CMainWnd::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    DebugOutput("退出测试");
    hide();
    // Teardown order: timers stop so no callback runs mid-teardown, the SDK server stops before
    // the pages it queries, lighting stops, discovery stops, and then each row's session drops its
    // observers before shutting down.
    m_timers->KillAll();
    if (m_sdkServer)
        m_sdkServer->Stop();
    if (m_lighting)
        m_lighting->Shutdown();
    m_devices->StopDiscovery();
    for (int index = 0; index < static_cast<int>(DeviceOptionTable::kRowCount); ++index)
        if (DeviceSession* page = m_devices->Page(index)) {
            page->ClearObservers();
            page->Shutdown();
        }
    if (m_tray)
        m_tray->HideIcon();
}

// --- notifications -------------------------------------------------------------

void CMainWnd::Notify(const Notification& n)
{
    // Timer notifications are kept out of the debug log.
    if (n.type != QLatin1String("timer"))
        DebugOutput((n.type + u' ' + n.senderName).toStdString());
    if (n.type == QLatin1String("windowinit")) {
        OnWindowInit();
        return;
    }
    if (n.type == QLatin1String("windowsize")) {
        // Only the root's size report re-applies the DPI, and only once after each screen-geometry
        // change.
        if (n.senderName.compare(u"root", Qt::CaseInsensitive) == 0 && m_resolutionChanged) {
            m_resolutionChanged = false;
            ApplyWindowDpi();
        }
        return;
    }
    // Everything else goes to the rows registered in AddOwnRows or added by other users of
    // Dispatch().
    m_dispatch.Dispatch(n);
}

void CMainWnd::AddOwnRows()
{
    const QString click = QStringLiteral("click");
    const QString select = QStringLiteral("selectchanged");
    // The close button hides to the tray rather than ending the program; only Quit ends it.
    m_dispatch.On(click, QStringLiteral("closebtn"), [this](const Notification&) {
        CloseSecondaryWindows();
        HideToTray();
    });
    m_dispatch.On(click, QStringLiteral("nodevice_ok_btn"), [this](const Notification&) { hide(); });
    m_dispatch.On(click, QStringLiteral("minbtn"), [this](const Notification&) { showMinimized(); });
    m_dispatch.On(click, QStringLiteral("maxbtn"), [this](const Notification&) { showMaximized(); });
    m_dispatch.On(click, QStringLiteral("restorebtn"), [this](const Notification&) { showNormal(); });
    m_dispatch.On(click, QStringLiteral("setbtn"), [this](const Notification&) { OpenSettingsWindow(false); });
    m_dispatch.On(click, QStringLiteral("menubtn"), [this](const Notification& n) {
        m_tray->PopUpMenuBelow(qobject_cast<QWidget*>(n.sender.data()));
    });
    m_dispatch.On(click, QStringLiteral("skinbtn"), [this](const Notification& n) {
        CSkinFrame::Open(this, qobject_cast<QWidget*>(n.sender.data()), m_options.folders.GetAppDataRoot());
    });
    // Rows with empty handlers: clicks on these buttons do nothing.
    for (const char* name : {"gamemodebtn", "cloudbtn", "smarteyesbtn"})
        m_dispatch.On(click, QString::fromLatin1(name), [](const Notification&) {});
    // The device bar.
    m_dispatch.On(click, QStringLiteral("device_select_prev"), [this](const Notification&) {
        // Without a bar the target is -1, which LeavePage accepts and ShowAndSelect then ignores.
        const int next = m_bar ? m_bar->Neighbour(-1) : -1;
        if (LeavePage(next))
            SwitchPage(next);
    });
    m_dispatch.On(click, QStringLiteral("device_select_next"), [this](const Notification&) {
        const int next = m_bar ? m_bar->Neighbour(+1) : -1;
        if (LeavePage(next))
            SwitchPage(next);
    });
    // The bar has already moved its selection when this fires; if the user stays, LeavePage
    // selects the current page's item again.
    m_dispatch.On(select, QStringLiteral("device_select"), [this](const Notification&) {
        if (LeavePage(m_bar ? m_bar->CurrentDevice() : -1))
            OnDeviceSelect();
    });
    m_dispatch.On(select, QStringLiteral("synchro_device_select"), [](const Notification&) {});
    m_dispatch.OnPrefix(click, QStringLiteral("windowdeviceset_"),
                        [this](int n, const Notification&) { DesktopSettingsShortcut().Open(n, this); });
}

void CMainWnd::ApplyLanguage(int index) { m_language->Apply(index); }

void CMainWnd::OnWindowInit()
{
    ApplyLanguage(m_language->ReadSavedIndex());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Stored before PreCreatePages, so devices the factory makes from now on get the primary
        // screen's size.
        m_screenWidth = screen->size().width();
        m_screenHeight = screen->size().height();
    }
    m_devices->PreCreatePages();
    if (m_bar)
        m_bar->ShowNoDeviceLink(m_devices->NoDeviceLinkShown());
    // The window stays hidden after init; BringToFront or the tray shows it later.
    hide();
    m_lighting->Start();
    // Deferred by 100 ms and handled in OnTimer.
    m_timers->Start(kTimerDpi, 100);
}

void CMainWnd::OnTimer(int id)
{
    switch (id) {
    case kTimerDpi:
        ApplyWindowDpi();
        update();
        break;
    case kTimerTrayMenu:
        if (m_tray)
            m_tray->PopUpMenu();
        break;
    default: break;
    }
}

// --- window state ----------------------------------------------------------------

void CMainWnd::ApplyWindowDpi()
{
    // The window's own screen when it has one, else the primary screen; with neither, nothing
    // changes.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect monitor = screen->geometry();
    // For example, a 1920x1080 monitor gives 144 and a 1366x768 one gives 96, before Checked
    // validates the value.
    m_monitorDpi = MainWindowDpi::Checked(MainWindowDpi::ForMonitor(monitor.width(), monitor.height()));
    setProperty("monitordpi", m_monitorDpi);
    // A maximised or minimised window keeps its geometry; only the recorded monitor DPI changes.
    if (isMaximized() || isMinimized())
        return;
    // The size stays at 800x572 whatever the monitor DPI; for an available area
    // QRect(0,0,1920,1040) the centre is (959,519), so the top left lands at (559,233).
    const QSize size = MainWindowDpi::kBaseClientSize;
    resize(size);
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void CMainWnd::CloseSecondaryWindows()
{
    // QPointer turns null when a window is destroyed, so closed windows are skipped.
    for (QPointer<QWidget>& window : m_secondary)
        if (window)
            window->close();
}

void CMainWnd::SetSecondaryWindow(SecondarySlot slot, QWidget* window) { m_secondary[slot] = window; }

std::vector<DevicePageView*> CMainWnd::LightablePages() const
{
    // One entry per device row, in row order, holding whatever View returns for that row.
    std::vector<DevicePageView*> views;
    for (size_t index = 0; index < DeviceOptionTable::kRowCount; ++index)
        views.push_back(PageView(static_cast<int>(index)));
    return views;
}

void CMainWnd::ShowUpdaterStatus(uint32_t wparam, uint32_t lparam)
{
    // Forwarded only while a settings window is registered in its slot.
    if (auto* settings = qobject_cast<CSetWnd*>(SecondaryWindow(kSettings)))
        settings->OnUpdaterStatus(wparam, lparam);
}

bool CMainWnd::RunMusicWindow(AudioStyleSet& styles)
{
    if (SecondaryWindow(kMusic))
        return false;
    // A modal window on the stack: it is registered only while exec runs, and the slot is cleared
    // before it is destroyed.
    CMusicWnd window(this, styles, Dpi());
    window.move(geometry().center() - window.rect().center());
    SetSecondaryWindow(kMusic, &window);
    const int result = window.exec();
    SetSecondaryWindow(kMusic, nullptr);
    // Any result other than 1 leaves styles untouched.
    if (result != 1)
        return false;
    styles = window.Settings();
    return true;
}

// Returns 1 until Build has made the lighting control.
int CMainWnd::LightControlFlag() const { return m_lightingControl ? m_lightingControl->Flag() : 1; }

void CMainWnd::SetLightControlAll(int flag) { m_pages->SetLightControl(flag); }

void CMainWnd::SetWindowActiveAll(int flag) { m_pages->SetWindowActive(flag); }

void CMainWnd::SetTrayFlagAll(int flag) { m_pages->SetTrayFlag(flag); }

void CMainWnd::HideToTray()
{
    if (m_trayAvailable) {
        hide();
        SetTrayFlagAll(1);
    } else {
        // Without a notification area a hidden window could not be reached again.
        showMinimized();
    }
}

void CMainWnd::ToggleFromTray()
{
    UpdateNoDeviceLink();
    // A minimised window counts as hidden, so a click restores it instead of hiding it.
    const bool visible = isVisible() && !isMinimized();
    CloseSecondaryWindows();
    if (visible) {
        hide();
        SetTrayFlagAll(1);
        return;
    }
    showNormal();
    // Once shown normally, the window is resized to its base size and recentred.
    ApplyWindowDpi();
    raise();
    activateWindow();
    SetTrayFlagAll(0);
}

void CMainWnd::BringToFront()
{
    UpdateNoDeviceLink();
    showNormal();
    raise();
    activateWindow();
}

void CMainWnd::UpdateNoDeviceLink()
{
    // The No_device_Link label shows only while the bar shows no items.
    if (m_bar)
        if (QWidget* label = FindControlAs<QWidget>(m_root, u"No_device_Link"))
            label->setVisible(m_bar->ShownCount() == 0);
}

void CMainWnd::MenuCommand(const QString& name)
{
    // "exit" is matched case-sensitively, the other names case-insensitively; unknown names do
    // nothing.
    if (name == QLatin1String("exit")) {
        Quit();
    } else if (name.compare(u"about_menu", Qt::CaseInsensitive) == 0) {
        OpenAboutWindow();
    } else if (name.compare(u"setwnd_menu", Qt::CaseInsensitive) == 0) {
        OpenSettingsWindow(true);
    }
}

std::vector<UpdateItem> CMainWnd::UpdateItems() const
{
    std::vector<PresentProduct> present;
    // Each present HID node gives its vendor id, product id and version, which BuildUpdateItems
    // matches against the program's own version.
    for (const HidNode& node : m_backend.ListNodes())
        present.push_back({node.vendorId, node.productId, node.version});
    return BuildUpdateItems(present, ProgramVersion());
}

std::unique_ptr<CSetWnd> CMainWnd::CreateSettingsWindow(bool centred)
{
    CSetWnd::Options options;
    options.items = ItemsToQuery(UpdateItems());
    options.update = CSetWnd::DefaultUpdateConfig();
    // The SDK server controls are offered only after StartDiscovery has made the server host.
    if (m_sdkServer) {
        options.sdkServer.status = [this] { return m_sdkServer->Status(); };
        options.sdkServer.apply = [this](bool enabled, uint16_t port) { m_sdkServer->Apply(enabled, port); };
    }
    options.update.dataFolder = m_options.folders.GetAppDataRoot();
    auto window = std::make_unique<CSetWnd>(this, m_dpi, m_language->CurrentIndex(), std::move(options));
    connect(window.get(), &CSetWnd::LanguageChosen, this, &CMainWnd::ApplyLanguage);
    // When not centred, the window is placed beside the main window's frame at the current DPI.
    if (!centred)
        window->move(CSetWnd::BesidePosition(frameGeometry(), window->size(), m_dpi));
    return window;
}

void CMainWnd::OpenSettingsWindow(bool centred)
{
    // A second request while one settings window is open is ignored.
    if (m_secondary[kSettings])
        return;
    // The window lives in this scope while Exec runs; the slot is cleared before the window is
    // destroyed.
    const std::unique_ptr<CSetWnd> window = CreateSettingsWindow(centred);
    m_secondary[kSettings] = window.get();
    window->Exec();
    m_secondary[kSettings] = nullptr;
}

std::unique_ptr<CAboutWnd> CMainWnd::CreateAboutWindow()
{
    QString version;
    // When several items are programs, the last one's version text wins; with none, the version
    // stays empty.
    for (const UpdateItem& item : UpdateItems())
        if (item.IsProgram())
            version = QString::fromStdString(item.versionText);
    return std::make_unique<CAboutWnd>(this, version, m_dpi);
}

void CMainWnd::OpenAboutWindow()
{
    if (m_secondary[kAbout])
        return;
    const std::unique_ptr<CAboutWnd> window = CreateAboutWindow();
    m_secondary[kAbout] = window.get();
    window->Exec();
    m_secondary[kAbout] = nullptr;
}

void CMainWnd::Quit(bool askAboutKeys)
{
    // Key changes not yet written: written (the end waits for the write),
    // discarded, or the program stays. A page answered for is not asked
    // again while its state catches up.
    for (const auto& [index, view] : m_pages->Views()) {
        // A page is skipped when the quit comes from outside, when it was already settled in this
        // quit, or when it has no pending key changes.
        if (!askAboutKeys || m_keysSettled.contains(index) || view->Device().State().pendingKeys <= 0)
            continue;
        BringToFront();
        using Answer = PendingKeysQuestion::Answer;
        const int page = index;
        // Runs when the write ends: a failed write clears every settled page, so the next quit
        // asks about each again; a good one marks this page and calls Quit again, which carries on
        // with the remaining pages.
        const Answer answer = PendingKeysQuestion::Ask(view->Device(), SkinContext::Instance(), this, m_dpi, [this, page](bool written) {
            if (!written) {
                m_keysSettled.clear();
                return;
            }
            m_keysSettled.insert(page);
            Quit();
        });
        // Stay forgets all earlier answers; Write returns and leaves the rest to the callback; any
        // other answer marks the page settled and moves on.
        if (answer == Answer::Stay)
            m_keysSettled.clear();
        if (answer == Answer::Write || answer == Answer::Stay)
            return;
        m_keysSettled.insert(index);
    }
    CloseSecondaryWindows();
    // Set before close(), so closeEvent shuts down instead of hiding to the tray.
    m_quitting = true;
    emit QuitRequested();
    close();
}

void CMainWnd::closeEvent(QCloseEvent* event)
{
    if (m_quitting) {
        Shutdown();
        event->accept();
        return;
    }
    // Any other close is refused, and the window hides to the tray or minimises.
    event->ignore();
    CloseSecondaryWindows();
    HideToTray();
}

void CMainWnd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    OnScreenChanged();
}

void CMainWnd::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    OnScreenChanged();
}

void CMainWnd::OnScreenChanged()
{
    // Devices count the window as on screen only while it is visible and not minimised.
    if (m_devices)
        m_devices->SetWindowShown(isVisible() && !isMinimized());
}

void CMainWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        OnScreenChanged();
    QWidget::changeEvent(event);
}

void CMainWnd::mousePressEvent(QMouseEvent* event)
{
    // A press no control took, on the title bar, moves the window.
    const int caption = kCaptionHeight * m_dpi / MainWindowDpi::kDefault;
    if (event->button() == Qt::LeftButton && event->position().y() < caption && windowHandle()) {
        // The drag is handed to the windowing system, which moves the frameless window.
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// --- devices ---------------------------------------------------------------------

DevicePageView* CMainWnd::PageView(int deviceIndex) const { return m_pages->View(deviceIndex); }

DevicePageView* CMainWnd::CurrentPage() const { return m_bar ? PageView(m_bar->CurrentDevice()) : nullptr; }

void CMainWnd::OnDeviceSelect()
{
    const int index = m_bar ? m_bar->CurrentDevice() : -1;
    if (index < 0)
        return;
    const SelectorBar::Item* item = m_bar->Find(index);
    // Records the selected row with its kind and variant; LeavePage reads the index as the page on
    // view.
    m_currentDevice = {index, item->kind, item->variant};
    m_devices->ItemSelected(index);
    m_bar->ShowItem(index, true, true);
}

bool CMainWnd::LeavePage(int next)
{
    // No question is asked during a switch already in progress, without a bar, without a target,
    // for the current page, or when the current page has no view or its item is hidden.
    const int current = m_currentDevice.index;
    DevicePageView* view = PageView(current);
    // The selections a switch makes on its way are no new choice.
    if (m_switchingPage || !m_bar || next < 0 || next == current || !view || !m_bar->Shown(current))
        return true;
    // While the question runs and the item is shown again, nested LeavePage calls pass straight
    // through; the rollback clears the flag on every return.
    const QScopedValueRollback switching(m_switchingPage, true);
    if (PendingKeysQuestion::Ask(view->Device(), SkinContext::Instance(), this, m_dpi) != PendingKeysQuestion::Answer::Stay)
        return true;
    // The user stays: the current page's item is selected again on the bar.
    m_bar->ShowItem(current, true, true);
    return false;
}

void CMainWnd::SwitchPage(int deviceIndex)
{
    // The selection that ShowAndSelect makes must not ask about pending keys again, since the
    // arrow handlers already called LeavePage.
    const QScopedValueRollback switching(m_switchingPage, true);
    ShowAndSelect(deviceIndex);
}

void CMainWnd::ShowAndSelect(int deviceIndex)
{
    if (!m_bar || deviceIndex < 0)
        return;
    m_bar->ShowItem(deviceIndex, true, true);
    OnDeviceSelect();
}

void CMainWnd::InstanceNotification() { RaiseFromInstance(); }

void CMainWnd::RaiseFromInstance()
{
    DebugOutput("软件标示");
    SetTrayFlagAll(0);
    BringToFront();
}

void CMainWnd::PageCreated(int deviceIndex, DeviceSession& page)
{
    if (!m_bar)
        return;
    // A new page starts with the current lighting-control flag.
    m_pages->Add(*m_bar, deviceIndex, page, LightControlFlag());
    if (DevicePageView* view = PageView(deviceIndex))
        m_lighting->PageAdded(*view);
    // Reattaching the root hooks the new page's controls into Notify.
    m_bridge->Attach(m_root);
}

void CMainWnd::DeviceArrived(size_t /*slotIndex*/, const DeviceSlot& /*slot*/) { BringToFront(); }

void CMainWnd::ItemChanged(int deviceIndex, bool shown, bool selected)
{
    if (!m_bar)
        return;
    // Taken before ShowItem changes the bar's selection.
    const bool wasCurrent = m_bar->CurrentDevice() == deviceIndex;
    if (wasCurrent && !shown)
        CloseSecondaryWindows();
    m_bar->ShowItem(deviceIndex, shown, selected);
    if (selected)
        OnDeviceSelect();
    // The page on view went with its product: said once the bar shows what is left.
    if (wasCurrent && !shown && !m_quitting && !m_shutDown)
        QTimer::singleShot(0, this, [this, deviceIndex] {
            // Checked again when the zero-delay timer fires, because the view or the quit state
            // may change before then.
            if (DevicePageView* view = PageView(deviceIndex); view && !m_quitting && !m_shutDown)
                view->ProductGone();
        });
}

void CMainWnd::NoDeviceLink(bool shown)
{
    if (m_bar)
        m_bar->ShowNoDeviceLink(shown);
}
