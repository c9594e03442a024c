#pragma once

#include "GuiWait.h"
#include "TempFolder.h"
#include "devices/discovery/DeviceAttach.h"
#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceOptionTable.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/discovery/DevicePageTable.h"
#include "devices/discovery/DeviceSetup.h"
#include "devices/discovery/SelectorTimerSchedule.h"
#include "devices/models/DefaultDeviceModelFactory.h"
#include "devices/models/VarnokUSBDevice.h"
#include "hid/SupportedDeviceTable.h"
#include "platform/DesktopInputSettings.h"
#include "profiles/DataFolders.h"
#include "shell/ShellControls.h"
#include "shell/pages/DevicePageView.h"
#include "sim/SimFrameFormat.h"
#include "sim/SimHidBackend.h"
#include "ui/ControlFinder.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using SimReport = std::array<uint8_t, 64>;

// One device page as the program builds it, without the main window and
// without the discovery thread: the page layout from the skin, its view and
// editors, and the model on its worker, attached to an emulated product.
// Tests click controls by skin name and look at the widgets, the emulator's
// memory and the reports it received.
class EditorFixture : public ::testing::Test {
public:
    // Option-table rows: the device indices.
    static constexpr int kMouse = 0;
    static constexpr int kKeyboard = 1;
    static constexpr int kMousePad = 2;
    static constexpr int kHeadset = 3;

protected:

    // Builds the page of option row `device` and attaches `product` to it
    // (a product whose page it is: the mouse page takes the mouse or its receiver).
    void Open(int device, SimProductKind product)
    {
        Prepare();
        m_sim = std::make_unique<SimHidBackend>(std::vector<SimProductKind>{product});
        m_product = product;
        m_device = device;
        MakePage(device);
        Attach();
    }

    // The page and its editors are built, before any reply of the worker is taken.
    virtual void PageBuilt() {}

    void TearDown() override
    {
        ClosePage();
        m_sim.reset();
        Dialogs::ResetTestHooks();
    }

    // The desktop store the pages' pointer and keyboard settings reach: none
    // unless a test gives one (a test never changes the desktop it runs in).
    virtual DesktopInputSettings::StoreMaker DesktopStores() const
    {
        return [] { return std::unique_ptr<DesktopInputStore>(); };
    }

    // A new start of the program: the page made again over the product's
    // memory and the data folder as the last one left them.
    void Restart()
    {
        ClosePage();
        MakePage(m_device);
        Attach();
    }
    // The product pulled out, as the device manager detaches it, and put back.
    void Unplug()
    {
        DeviceSession* page = m_page.get();
        page->Model().ChannelA().SetOpen(false);
        page->Run([page](CVarnokUSBDevice& model) {
            DeviceAttach::Detach(model.ChannelA());
            page->Schedule().KillAll();
        });
        m_sim->Unplug(m_product);
        Settle();
    }
    void Replug()
    {
        m_sim->Plug(m_product);
        Attach();
    }

    DeviceSession& Page() { return *m_page; }
    DevicePageView& View() { return *m_view; }
    QWidget* Window() { return m_window.get(); }
    SimHidBackend& Sim() { return *m_sim; }
    SimProduct& Product() { return m_sim->Product(m_product); }
    const CDataFolders& Folders() const { return m_folders; }

    template <class T = QWidget>
    T* Find(const char* name)
    {
        return FindControlAs<T>(m_window.get(), QString::fromLatin1(name));
    }
    void Click(const char* name)
    {
        auto* button = Find<QAbstractButton>(name);
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Until the worker has run everything queued and the page shows what it left.
    void Settle()
    {
        GD_WAIT_TRUE(!m_page->Busy() && m_page->Worker().Pending() == 0);
    }
    // Runs op with the model on its worker and waits for it (a test's look at the model).
    void OnModel(const DeviceSession::Operation& op)
    {
        bool done = false;
        m_page->Run(op, [&done] { done = true; });
        GD_WAIT_TRUE(done);
    }
    // Host-to-device reports the product received with this command byte.
    std::vector<SimReport> Sent(uint8_t command)
    {
        std::vector<SimReport> sent;
        for (const SimTraceEntry& entry : Product().Trace().Entries(SimDirection::HostToDevice))
            if (entry.bytes[SimFrameFormat::kCommandAt] == command)
                sent.push_back(entry.bytes);
        return sent;
    }

private:
    void ClosePage()
    {
        if (m_page)
            m_page->ClearObservers();
        m_view.reset();
        m_window.reset();
        if (m_page)
            m_page->Shutdown();
        m_page.reset();
    }

    // Answers the schedule's item requests as the device manager would.
    struct ItemHost : SelectorItemHost {
        HeadlessSelectorItem* item = nullptr;
        void ItemShowRequested(int, bool shown) override
        {
            if (item)
                item->RecordShown(shown);
        }
        void ItemPresence(int, bool present) override
        {
            if (item)
                item->RecordShown(present);
        }
    };

    void Prepare()
    {
        ::setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_data.Path().c_str(), 1);
        DesktopInputSettings::UseStores(DesktopStores());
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
        m_folders = CDataFolders(m_data.Path());
    }

    void MakePage(int device)
    {
        const DeviceOption& row = DeviceOptionTable::Row(static_cast<size_t>(device));
        DeviceModel model = DefaultDeviceModelFactory::Create(static_cast<DeviceKind>(row.kind), *m_sim);
        ASSERT_TRUE(model.device);
        model.device->SetDataFolders(m_folders);
        model.device->SetScreenSize(1920, 1080);
        const auto tableRow = CommandRowOf(row);
        ASSERT_TRUE(tableRow);
        model.device->SetUp(
            DeviceSetup::ForOption(static_cast<size_t>(device), DeviceSlot{CDeviceManager::PageIdentity(*tableRow)}));
        model.device->SetModelIndex(row.modelIndex);
        model.device->InitPage();
        m_page = std::make_unique<DeviceSession>(std::move(model), *m_sim, m_host, device, nullptr);
        m_host.item = &m_page->Item();
        m_page->Item().RecordShown(true);

        m_window = std::make_unique<QWidget>();
        m_window->setProperty("dpi", 96);
        const DevicePageRow& pageRow = DevicePageTable::Row(static_cast<size_t>(device));
        QWidget* pageWidget = SkinContext::Instance().LoadLayout(QString::fromStdString(pageRow.pageLayout),
                                                                 m_window.get());
        ASSERT_TRUE(pageWidget);
        auto* box = new QVBoxLayout(m_window.get());
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(pageWidget);
        m_window->resize(1000, 640);
        m_view = DevicePageView::Make(*m_page, pageWidget, nullptr, m_window.get());
        m_page->AddObserver(m_view.get());
        m_view->Bind();
        m_window->show();
        PageBuilt();
    }

    static std::optional<size_t> CommandRowOf(const DeviceOption& row)
    {
        const auto& rows = SupportedDeviceTable::Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].vendorId == row.vendorId && rows[i].productId == row.productId
                && static_cast<int>(rows[i].kind) == row.kind && rows[i].role == kRoleCommand)
                return i;
        return std::nullopt;
    }

    // Opens the product's command interface on the worker and runs the first exchange.
    void Attach()
    {
        const DeviceSlotList found = DeviceAttach::Scan(*m_sim);
        std::optional<DeviceSlot> slot;
        for (size_t row = 0; row < SupportedDeviceTable::kRowCount && !slot; ++row)
            if (SupportedDeviceTable::Row(row).role == kRoleCommand)
                slot = DeviceAttach::FindCommandSlot(found, row, std::string(SimKindName(m_product)));
        ASSERT_TRUE(slot);
        const DeviceSlot command = *slot;
        const int connects = m_page->ConnectsDone();
        m_page->Run([command](CVarnokUSBDevice& model) { ASSERT_TRUE(DeviceAttach::Attach(model.ChannelA(), command)); });
        m_page->ArmTimer(SelectorTimerSchedule::kConnect, 0);
        GD_WAIT_TRUE(m_page->ConnectsDone() > connects);
        Settle();
    }

    TempFolder m_data{"gd-editor-data"};
    TempFolder m_config{"gd-editor-config"};
    CDataFolders m_folders;
    ItemHost m_host;
    SimProductKind m_product = SimProductKind::Mouse;
    int m_device = kMouse;
    std::unique_ptr<SimHidBackend> m_sim;
    std::unique_ptr<DeviceSession> m_page;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<DevicePageView> m_view;
};
