#pragma once

#include "GuiWait.h"
#include "TempFolder.h"
#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokUSBDevice.h"
#include "profiles/DataFolders.h"
#include "shell/MainWnd.h"
#include "shell/SelectorBar.h"
#include "shell/pages/DevicePageView.h"
#include "shell/ShellControls.h"
#include "sim/SimFrameFormat.h"
#include "sim/SimHidBackend.h"
#include "ui/ControlFinder.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

// The real main window on a temporary data folder and configuration folder,
// with emulated products and the program's skin.
class MainWndFixture : public ::testing::Test {
protected:
    static constexpr int kMouse = 0;     // option-table rows: the device indices
    static constexpr int kKeyboard = 1;

    // No bus unless a test gives its own (the lighting service and the suspend watch).
    void StartWindow(const std::vector<SimProductKind>& plugged, bool tray = false,
                     LightingBuses buses = LightingBuses{QString(), QString()})
    {
        ::setenv("XDG_CONFIG_HOME", (m_config.Path()).c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_data.Path()).c_str(), 1);
        Dialogs::ResetTestHooks();
        static const bool registered = [] {
            RegisterShellControls();
            return true;
        }();
        (void)registered;
        SkinContext& skin = SkinContext::Instance();
        ASSERT_TRUE(skin.SetSkinFolder(QStringLiteral(GD_TEST_SKIN)));
        LanguageTextTable english;
        english.LoadFromSkin(skin.SkinFolder(), u"lan_en.xml");
        skin.SetLanguage(QStringLiteral("lan_en.xml"), english);

        m_sim = std::make_unique<SimHidBackend>(plugged);
        m_window = std::make_unique<CMainWnd>(*m_sim, CMainWnd::Options{CDataFolders(m_data.Path()), tray, buses});
        QString error;
        ASSERT_TRUE(m_window->Build(&error)) << error.toStdString();
        m_window->StartDiscovery();
    }

    void TearDown() override
    {
        if (m_window)
            m_window->Shutdown();
        m_window.reset();
        m_sim.reset();
        Dialogs::ResetTestHooks();
    }

    CMainWnd& Window() { return *m_window; }
    SimHidBackend& Sim() { return *m_sim; }

    template <class T = QWidget>
    T* Find(const char* name)
    {
        return FindControlAs<T>(m_window.get(), QString::fromLatin1(name));
    }
    // A control of a device page by name.
    template <class T = QWidget>
    T* OnPage(int deviceIndex, const char* name)
    {
        return FindControlAs<T>(PageWidget(deviceIndex), QString::fromLatin1(name));
    }
    // The profile bar's buttons sit in its menu, opened by its spread button.
    void OpenProfileMenu(int deviceIndex)
    {
        QWidget* menu = OnPage(deviceIndex, "profile_menu_layout");
        ASSERT_TRUE(menu);
        if (menu->isHidden())
            Click(OnPage(deviceIndex, "profile_fun_spread_btn"));
        ASSERT_FALSE(menu->isHidden());
    }

    QWidget* Item(int deviceIndex)
    {
        const SelectorBar::Item* item = m_window->Bar().Find(deviceIndex);
        return item ? item->widget.data() : nullptr;
    }
    bool ItemShown(int deviceIndex) { return m_window->Bar().Shown(deviceIndex); }
    bool ItemSelected(int deviceIndex) { return ItemShown(deviceIndex) && m_window->Bar().Selected(deviceIndex); }
    // A page's widgets are built when it is first on view; a test reading a
    // page off view builds it as that would.
    QWidget* PageWidget(int deviceIndex)
    {
        if (DevicePageView* view = m_window->PageView(deviceIndex))
            view->EnsureBuilt();
        const SelectorBar::Item* item = m_window->Bar().Find(deviceIndex);
        return item ? m_window->Bar().PageSwitch()->widget(item->pageIndex) : nullptr;
    }
    QWidget* ShownPage() { return m_window->Bar().PageSwitch()->currentWidget(); }
    CVarnokUSBDevice* Model(int deviceIndex)
    {
        DeviceSession* page = m_window->Devices().Page(deviceIndex);
        return page ? &page->Model() : nullptr;
    }
    // The device's first exchange ran and its page shows what it read (nothing is busy any more).
    bool Connected(int deviceIndex)
    {
        DeviceSession* page = m_window->Devices().Page(deviceIndex);
        return page && page->ConnectsDone() > 0 && !page->Busy() && page->State().connected;
    }
    void Click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // Profile blocks the product received: writes of its configuration memory at address 0.
    int ProfileBlockWrites(SimProductKind kind)
    {
        int count = 0;
        for (const SimTraceEntry& entry : m_sim->Product(kind).Trace().Entries(SimDirection::HostToDevice)) {
            const auto& bytes = entry.bytes;
            const int address = bytes[SimFrameFormat::kAddressAt] | (bytes[SimFrameFormat::kAddressAt + 1] << 8);
            if (bytes[SimFrameFormat::kCommandAt] == static_cast<uint8_t>(SimCommand::WriteParams) && address == 0)
                ++count;
        }
        return count;
    }

    TempFolder m_data{"gd-mainwnd-data"};
    TempFolder m_config{"gd-mainwnd-config"};
    std::unique_ptr<SimHidBackend> m_sim;
    std::unique_ptr<CMainWnd> m_window;
};
