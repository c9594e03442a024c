/*
 * Drives CMainWnd with simulated products that are plugged and unplugged through Sim(), and checks
 * what the window shows and sends. The tests cover the selector bar and its pages, the key info
 * list and its translations, a receiver's power and channel, profile choices and their writes,
 * lights, language, the no-device state and the close button. Each test starts the window through
 * MainWndFixture::StartWindow with the products present at start, then waits for asynchronous
 * results with GD_WAIT_TRUE. Model changes run on each page's worker and the window follows the
 * state the model publishes, so tests wait for Busy() to clear before reading that state. Dialogs
 * are answered from queued answers and queued file names.
 */
#include "MainWndFixture.h"

#include "devices/models/VarnokKeyedDevice.h"
#include "editors/DeviceProfileUI.h"
#include "editors/profile/ProfileBarEditor.h"
#include "platform/DebugLog.h"
#include "profiles/MacroStore.h"
#include "shell/MainWindowBackground.h"
#include "sim/SimFaultPlan.h"
#include "shell/pages/ControlBinding.h"
#include "shell/pages/DevicePageView.h"
#include "shell/pages/MousePageView.h"
#include "shell/windows/LanguageManager.h"
#include "ui/ControlTimers.h"
#include "ui/ResourceText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <mutex>
#include <set>

namespace {

using MainWnd = MainWndFixture;

TEST_F(MainWnd, ArrivalShowsTheSelectorItemAndThePage)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse}));
    GD_WAIT_TRUE(ItemSelected(kMouse));
    EXPECT_EQ(ShownPage(), PageWidget(kMouse));
    EXPECT_TRUE(Find("No_device_Link")->isHidden());
    EXPECT_FALSE(ItemShown(kKeyboard));
    // The first report shows the window, and the product is talked to.
    GD_WAIT_TRUE(Window().isVisible());
    GD_WAIT_TRUE(Connected(kMouse));
    // Something was sent to the product, so the window did more than list it.
    EXPECT_FALSE(Sim().Product(SimProductKind::Mouse).Trace().Entries(SimDirection::HostToDevice).empty());
    EXPECT_EQ(Window().CurrentPage(), Window().PageView(kMouse));
    // The page shows one key info row per key and names the effect on the logo.
    auto* keyInfo = FindControlAs<QListWidget>(PageWidget(kMouse), u"device_setkeyinfo_list");
    ASSERT_TRUE(keyInfo);
    // One row for each of the simulated mouse's 11 keys.
    GD_WAIT_TRUE(keyInfo->count() == 11);
    auto* mousePage = dynamic_cast<MousePageView*>(Window().PageView(kMouse));
    ASSERT_TRUE(mousePage && mousePage->LogoButton());
    const SkinContext& skin = SkinContext::Instance();
    // The logo button's tooltip starts with the two light headings joined by a newline, and it
    // must go on with the effect's name after them.
    const QString heading = skin.Text(QStringLiteral("Light_Set")) + u'\n' + skin.Text(QStringLiteral("Overall_Light_Set"));
    const QString tip = mousePage->LogoButton()->toolTip();
    EXPECT_TRUE(tip.startsWith(heading) && tip.size() > heading.size()) << tip.toStdString();
}

// The texts of key info row `row`: the key's name and its function.
std::pair<QString, QString> KeyInfoRow(QListWidget* list, int row)
{
    // Returns an empty pair for a null list, a row past the end, or a row widget that lacks either
    // label. The function text comes from its label's tooltip, not from the label's text.
    QWidget* widget = list && row < list->count() ? list->itemWidget(list->item(row)) : nullptr;
    auto* name = widget ? widget->findChild<QLabel*>(QStringLiteral("keyinfo_name")) : nullptr;
    auto* function = widget ? widget->findChild<QLabel*>(QStringLiteral("keyinfo_function")) : nullptr;
    if (!name || !function)
        return {};
    return {name->text(), function->toolTip()};
}

TEST_F(MainWnd, TheKeyInfoListNamesTheKeysAndTheirFunctionsInTheChosenLanguage)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard}));
    GD_WAIT_TRUE(Connected(kMouse) && Connected(kKeyboard));
    auto* keyInfo = FindControlAs<QListWidget>(PageWidget(kMouse), u"device_setkeyinfo_list");
    ASSERT_TRUE(keyInfo);
    GD_WAIT_TRUE(keyInfo->count() == 11);
    using Row = std::pair<QString, QString>;
    // Keys with their default function show their own name as the function. Row 10's fire key adds
    // its shot count and interval.
    EXPECT_EQ(KeyInfoRow(keyInfo, 0), Row(QStringLiteral("Left button"), QStringLiteral("Left button")));
    EXPECT_EQ(KeyInfoRow(keyInfo, 2), Row(QStringLiteral("Wheel click"), QStringLiteral("Wheel click")));
    EXPECT_EQ(KeyInfoRow(keyInfo, 5), Row(QStringLiteral("DPI +"), QStringLiteral("DPI +")));
    EXPECT_EQ(KeyInfoRow(keyInfo, 10),
              Row(QStringLiteral("Fire key"), QStringLiteral("Fire key: 2 shots, interval 120")));

    // The keyboard lists its keys with a cap: no row for places without a key.
    auto* keyboardInfo = FindControlAs<QListWidget>(PageWidget(kKeyboard), u"device_setkeyinfo_list");
    ASSERT_TRUE(keyboardInfo);
    GD_WAIT_TRUE(keyboardInfo->count() > 0);
    EXPECT_EQ(KeyInfoRow(keyboardInfo, 0), Row(QStringLiteral("Esc"), QStringLiteral("Esc")));
    // 114 rows: only the keyboard's keys with a cap, not every place in its layout.
    EXPECT_EQ(keyboardInfo->count(), 114);

    // A key playing a macro shows the macro's name from the mouse's macro list.
    CMacroStore macros;
    // The store uses the mouse model's data folder, so the macro added here is one the model's
    // macro list knows.
    macros.SetFolder(Model(kMouse)->GetDeviceDataFolder());
    macros.LoadMacroList();
    const QString macro = QString::fromStdWString(macros.AddMacro());
    ASSERT_FALSE(macro.isEmpty());
    // The model stores it on its worker; the list follows the state it then publishes.
    Window().Devices().Page(kMouse)->Run(
        [](CVarnokUSBDevice& model) { ASSERT_TRUE(model.StoreKeyFunction(3, 0x70, 0, 0)); });
    GD_WAIT_TRUE(KeyInfoRow(keyInfo, 3) == Row(QStringLiteral("Forward"), QStringLiteral("Macro: ") + macro));

    // The second language: key names are translated, while Esc reads the same in both.
    Window().ApplyLanguage(1);
    EXPECT_EQ(KeyInfoRow(keyInfo, 1), Row(QStringLiteral("右键"), QStringLiteral("右键")));
    EXPECT_EQ(KeyInfoRow(keyboardInfo, 0), Row(QStringLiteral("Esc"), QStringLiteral("Esc")));
}

TEST_F(MainWnd, RemovingTheSelectedProductShowsTheOtherThenNoDevice)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard}));
    GD_WAIT_TRUE(ItemShown(kMouse) && ItemShown(kKeyboard));
    // The mouse is selected first, so the product removed is the selected one.
    Click(SelectorBar::SelectButton(Item(kMouse)));
    GD_WAIT_TRUE(ItemSelected(kMouse) && ShownPage() == PageWidget(kMouse));
    EXPECT_FALSE(Window().Bar().Selected(kKeyboard));

    Sim().Unplug(SimProductKind::Mouse);
    GD_WAIT_TRUE(!ItemShown(kMouse));
    // The selection moves to the product that is left.
    GD_WAIT_TRUE(ItemSelected(kKeyboard));
    EXPECT_EQ(ShownPage(), PageWidget(kKeyboard));
    EXPECT_TRUE(Find("No_device_Link")->isHidden());

    Sim().Unplug(SimProductKind::Keyboard);
    GD_WAIT_TRUE(!ItemShown(kKeyboard));
    GD_WAIT_TRUE(!Find("No_device_Link")->isHidden());
    // The page switch goes back to index 0, and no page view is current.
    EXPECT_EQ(Window().Bar().PageSwitch()->currentIndex(), 0);
    EXPECT_EQ(Window().CurrentPage(), nullptr);
}

// Unplugging gives back what plugging made: after the first cycle the window holds as many objects
// as before each later one.
TEST_F(MainWnd, PlugCyclesLeaveNoObjectsBehind)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard}));
    GD_WAIT_TRUE(Connected(kMouse) && Connected(kKeyboard));
    // Unplugs both products, waits until both items are gone, plugs both back, and waits until
    // both are connected and their pages are fully built.
    const auto cycle = [this] {
        Sim().Unplug(SimProductKind::Mouse);
        Sim().Unplug(SimProductKind::Keyboard);
        GD_WAIT_TRUE(!ItemShown(kMouse) && !ItemShown(kKeyboard));
        Sim().Plug(SimProductKind::Mouse);
        Sim().Plug(SimProductKind::Keyboard);
        GD_WAIT_TRUE(Connected(kMouse) && Connected(kKeyboard));
        // Pages not on view are built when idle: build them now, so the count does not catch one half-built.
        for (const int device : {kMouse, kKeyboard}) {
            DevicePageView* view = Window().PageView(device);
            ASSERT_TRUE(view);
            view->EnsureBuilt();
            GD_WAIT_TRUE(view->Built());
        }
    };
    const auto objects = [this] {
        // The background picture is decoded off the window's thread; its watcher lives until it is done.
        if (auto* background = Window().findChild<MainWindowBackground*>(QStringLiteral("main_background"))) {
            // qWaitFor gives the decode up to 10 s; a background still loading would still hold
            // its watcher and raise the count.
            EXPECT_TRUE(QTest::qWaitFor([background] { return !background->Loading(); }, 10000));
        }
        // Objects released with deleteLater are destroyed here, so they are not counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Sums the window's descendants, the application's children and all widgets, so an object
        // left behind in any of these changes the total.
        return Window().findChildren<QObject*>().size() + qApp->findChildren<QObject*>().size()
            + QApplication::allWidgets().size();
    };
    // The first cycle may create objects that then stay, so the baseline is taken after it.
    cycle();
    const auto afterOne = objects();
    for (int i = 0; i < 4; ++i)
        cycle();
    EXPECT_EQ(objects(), afterOne);
}

TEST_F(MainWnd, PrevAndNextWalkTheShownItems)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard}));
    GD_WAIT_TRUE(ItemShown(kMouse) && ItemShown(kKeyboard));
    Click(SelectorBar::SelectButton(Item(kMouse)));
    GD_WAIT_TRUE(ItemSelected(kMouse));
    Click(Find("device_select_next"));
    GD_WAIT_TRUE(ItemSelected(kKeyboard) && ShownPage() == PageWidget(kKeyboard));
    // There is no wrap-around: next on the last item leaves the selection where it is.
    Click(Find("device_select_next"));  // nothing after the last
    EXPECT_TRUE(ItemSelected(kKeyboard));
    Click(Find("device_select_prev"));
    GD_WAIT_TRUE(ItemSelected(kMouse) && ShownPage() == PageWidget(kMouse));
}

TEST_F(MainWnd, ReceiverThenCableSwitchesTheMousePageToTheCable)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::MouseReceiver}));
    GD_WAIT_TRUE(ItemSelected(kMouse));
    CVarnokUSBDevice* mouse = Model(kMouse);
    ASSERT_TRUE(mouse);
    // Only the receiver is present at start, so the mouse model talks over the wireless channel.
    GD_WAIT_TRUE(mouse->ChannelA().IsWireless());
    // The power indicator of the wireless mouse is on show and gets the power record.
    GD_WAIT_TRUE(!Window().Bar().PowerSwitch()->isHidden());
    QWidget* power = Window().PageView(kMouse)->PowerIndicator();
    // The bar's power switch shows this page's indicator.
    EXPECT_EQ(Window().Bar().PowerSwitch()->currentWidget(), power);
    // The power record shows a battery level in per cent.
    auto* level = FindControlAs<QWidget>(power, u"device_power_value");
    ASSERT_TRUE(level);
    GD_WAIT_TRUE(level->property("text").toString().endsWith(u'%'));

    // Cleared before the cable is plugged, so any entry found later comes from after the switch.
    Sim().Product(SimProductKind::Mouse).Trace().Clear();
    Sim().Plug(SimProductKind::Mouse);
    // The same model object switches its channel A to the cable.
    GD_WAIT_TRUE(mouse->ChannelA().IsOpen() && !mouse->ChannelA().IsWireless());
    EXPECT_TRUE(ItemSelected(kMouse));
    // The first exchange after the switch goes over the cable.
    GD_WAIT_TRUE(!Sim().Product(SimProductKind::Mouse).Trace().Entries(SimDirection::HostToDevice).empty());
}

TEST_F(MainWnd, AProfileChosenTwiceWithinTheDelayIsAppliedOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse}));
    GD_WAIT_TRUE(Connected(kMouse));
    DevicePageView* page = Window().PageView(kMouse);
    ASSERT_TRUE(page && page->ProfileBar());
    auto* combo = FindControlAs<QComboBox>(page->Page(), u"device_profile_combo");
    ASSERT_TRUE(combo);
    ASSERT_NO_FATAL_FAILURE(OpenProfileMenu(kMouse));
    // Two additions make three profiles.
    Click(OnPage(kMouse, "device_add_btn"));
    Click(OnPage(kMouse, "device_add_btn"));
    GD_WAIT_TRUE(combo->count() == 3 && !Window().Devices().Page(kMouse)->Busy());
    // The profile added last is the one chosen.
    ASSERT_EQ(combo->currentIndex(), 2);

    // Cleared so that the trace holds only what the choice below sends.
    Sim().Product(SimProductKind::Mouse).Trace().Clear();
    combo->setFocus();
    // Two Up presses go from index 2 to 0 within the apply delay; index 1 is passed over and never
    // written.
    QTest::keyClick(combo, Qt::Key_Up);
    QTest::keyClick(combo, Qt::Key_Up);
    ASSERT_EQ(combo->currentIndex(), 0);
    GD_WAIT_TRUE(ProfileBlockWrites(SimProductKind::Mouse) > 0 && !Window().Devices().Page(kMouse)->Busy());
    auto* bar = page->EditorOf<ProfileBarEditor>();
    ASSERT_TRUE(bar);
    // Waits for the bar's delayed apply to finish, so a second write, if there were one, would
    // already be counted.
    GD_WAIT_TRUE(!bar->ApplyPending());
    // One write for two choices.
    EXPECT_EQ(ProfileBlockWrites(SimProductKind::Mouse), 1);
    // The model took the first profile, and the bar shows what the model holds.
    const PageState& state = Window().Devices().Page(kMouse)->State();
    EXPECT_EQ(state.selectedProfile, 0);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), QString::fromStdWString(state.profileNames[0]));
}

TEST_F(MainWnd, AProfileChosenOnASlowReceiverRunsOffTheWindowsThread)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::MouseReceiver}));
    GD_WAIT_TRUE(Connected(kMouse));
    auto* combo = FindControlAs<QComboBox>(PageWidget(kMouse), u"device_profile_combo");
    ASSERT_TRUE(combo);
    ASSERT_NO_FATAL_FAILURE(OpenProfileMenu(kMouse));
    Click(OnPage(kMouse, "device_add_btn"));
    GD_WAIT_TRUE(combo->count() == 2 && !Window().Devices().Page(kMouse)->Busy());

    // The receiver answers each write of the profile 600 ms late; the commands are recorded by thread.
    constexpr int kLatencyMs = 600;
    // Each WriteParams the receiver gets is answered kLatencyMs late.
    Sim().Product(SimProductKind::MouseReceiver).Faults().Arm(
        SimFault{SimFaultKind::Delay, 0, kLatencyMs, static_cast<uint8_t>(SimCommand::WriteParams)});
    std::mutex mutex;
    std::set<QThread*> senders;
    // Lines that start with the command prefix are recorded with the thread that logged them;
    // rfind(prefix, 0) == 0 tests for a prefix. The sink can run on any thread, hence the mutex.
    SetDebugSink([&](std::string_view text) {
        if (text.rfind("命令", 0) == 0) {
            std::lock_guard lock(mutex);
            senders.insert(QThread::currentThread());
        }
    });
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer heartbeat;
    // Ticks every 10 ms on the window's thread. The longest gap between ticks is the longest time
    // the thread could not run events, and waiting for one delayed reply would make that gap at
    // least kLatencyMs.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (beat.isValid())
            longest = std::max(longest, beat.restart());
        else
            beat.start();
    });
    heartbeat.start(10);
    // The new profile is the chosen one: back to the first.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    // First waits for the apply to start, then for it to end.
    GD_WAIT_TRUE(Window().Devices().Page(kMouse)->Busy());
    GD_WAIT_TRUE(!Window().Devices().Page(kMouse)->Busy());
    // Removed before senders is read, so the sink no longer adds to it.
    SetDebugSink({});
    EXPECT_EQ(Window().Devices().Page(kMouse)->State().selectedProfile, 0);
    EXPECT_GT(ProfileBlockWrites(SimProductKind::MouseReceiver), 0);
    std::lock_guard lock(mutex);
    EXPECT_FALSE(senders.empty());
    // No command was logged from the window's thread.
    EXPECT_EQ(senders.count(QThread::currentThread()), 0u);
    // The window never waited for a reply (the stall benchmark measures how short its pauses are).
    EXPECT_LT(longest, kLatencyMs);
}

TEST_F(MainWnd, ExportThenImportAddsTheFileAsAProfile)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse}));
    GD_WAIT_TRUE(ItemSelected(kMouse));
    DevicePageView* page = Window().PageView(kMouse);
    auto* combo = FindControlAs<QComboBox>(page->Page(), u"device_profile_combo");
    const QString file = QString::fromStdString((m_data.Path() / "game.json").string());

    ASSERT_NO_FATAL_FAILURE(OpenProfileMenu(kMouse));
    GD_WAIT_TRUE(combo->count() == 1);
    // The next file dialog returns this name, and the export writes game.json into the data
    // folder.
    Dialogs::QueueFileName(file);
    Click(FindControlAs<QWidget>(page->Page(), u"device_export_btn"));
    GD_WAIT_TRUE(std::filesystem::exists(m_data.Path() / "game.json"));
    Dialogs::QueueFileName(file);
    Click(FindControlAs<QWidget>(page->Page(), u"device_import_btn"));
    // The import adds the file as a profile named after its base name, game.
    GD_WAIT_TRUE(combo->count() == 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("game"));
    // A cancelled dialog imports nothing.
    Dialogs::QueueFileName(QString());
    Click(FindControlAs<QWidget>(page->Page(), u"device_import_btn"));
    // Waits until the page is idle, so an import would already show in the count.
    GD_WAIT_TRUE(!Window().Devices().Page(kMouse)->Busy());
    EXPECT_EQ(combo->count(), 2);
}

TEST_F(MainWnd, ResetAsksFirstAndAppliesOnlyWhenConfirmed)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse}));
    GD_WAIT_TRUE(Connected(kMouse));
    ASSERT_NO_FATAL_FAILURE(OpenProfileMenu(kMouse));
    Sim().Product(SimProductKind::Mouse).Trace().Clear();
    // Answer 0 declines the confirmation.
    Dialogs::QueueMessageBoxAnswer(0);
    Click(OnPage(kMouse, "device_reset_btn"));
    auto shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    // The shown text is compared with message_text_22 exactly as written.
    EXPECT_EQ(shown[0].text, QStringLiteral("message_text_22"));
    // Declining sends nothing.
    EXPECT_EQ(ProfileBlockWrites(SimProductKind::Mouse), 0);

    // Answer 1 confirms, and the reset then writes the profile block once.
    Dialogs::QueueMessageBoxAnswer(1);
    Click(OnPage(kMouse, "device_reset_btn"));
    GD_WAIT_TRUE(ProfileBlockWrites(SimProductKind::Mouse) == 1);
}

TEST_F(MainWnd, KeyboardLightsFollowTheLedsOnTheLightingPageAndAreDarkElsewhere)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Keyboard}));
    GD_WAIT_TRUE(Connected(kKeyboard));
    DevicePageView* page = Window().PageView(kKeyboard);
    ASSERT_GE(page->LightButtons().size(), 4u);
    QWidget* light = page->LightButtons()[2];
    CVarnokUSBDevice* keyboard = Model(kKeyboard);
    // The colour the button should show for LED 2, derived from the model's values and level for
    // that LED.
    auto ledColour = [&] {
        const LedColour led = keyboard->LedColours().Get(2);
        return ControlBinding::LightColour(led.r, led.g, led.b, led.level);
    };
    // The preview thread animates the list; the paint timer keeps the button in step.
    GD_WAIT_TRUE(ControlBinding::PaintedLight(light) == ledColour());

    // The key page (function page 2) shows key 2 of the key function switch, and the lights go dark.
    Click(FindControlAs<QWidget>(page->Page(), u"key_Op_tab"));
    // On the key page every light is painted black at full level.
    GD_WAIT_TRUE(ControlBinding::PaintedLight(light) == ControlBinding::LightColour(0, 0, 0, 255));
    EXPECT_EQ(FindControlAs<QStackedWidget>(page->Page(), u"device_key_function_switch")->currentIndex(), 1);
    EXPECT_EQ(FindControlAs<QStackedWidget>(page->Page(), u"device_function_switch")->currentIndex(), 0);

    // With lighting control off nothing is painted.
    Click(Find("control_light_status"));
    EXPECT_EQ(Window().LightControlFlag(), 0);
    Click(FindControlAs<QWidget>(page->Page(), u"deng_Op_tab"));
    const QColor marker(1, 2, 3, 4);
    // A marker painted by hand; if PaintLights painted anything, it would overwrite the marker.
    ControlBinding::PaintLight(light, marker);
    page->PaintLights();
    EXPECT_EQ(ControlBinding::PaintedLight(light), marker);
}

TEST_F(MainWnd, FeatureTabsSelectTheMousePagesFunctionPage)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse}));
    GD_WAIT_TRUE(ItemSelected(kMouse));
    DevicePageView* page = Window().PageView(kMouse);
    auto* functions = FindControlAs<QStackedWidget>(page->Page(), u"device_function_switch");
    struct Case {
        const char* tab;
        int functionPage;
    };
    // Each tab selects its own function page and is left checked.
    for (const Case& c : {Case{"system_Op_tab", 3}, Case{"macro_Op_tab", 1}, Case{"cursor_Op_tab", 2},
                          Case{"deng_Op_tab", 0}}) {
        Click(FindControlAs<QWidget>(page->Page(), QString::fromLatin1(c.tab)));
        EXPECT_EQ(functions->currentIndex(), c.functionPage) << c.tab;
        EXPECT_TRUE(FindControlAs<QAbstractButton>(page->Page(), QString::fromLatin1(c.tab))->isChecked());
    }
}

// The first label of "No_device_Link" that shows a language text.
QLabel* NoDeviceText(QWidget* window)
{
    // Goes through the no-device link's labels in order and returns the first one that has a
    // resource key, or null if none has one.
    for (QLabel* label : FindControlAs<QWidget>(window, u"No_device_Link")->findChildren<QLabel*>())
        if (!ResourceText::Key(label).isEmpty())
            return label;
    return nullptr;
}

TEST_F(MainWnd, ALanguageChangeRetranslatesTheWindowAndIsRemembered)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({}));
    QLabel* label = NoDeviceText(&Window());
    ASSERT_TRUE(label);
    const QString key = ResourceText::Key(label);
    const QString english = label->text();
    // The label shows the English text for its key.
    EXPECT_EQ(english, SkinContext::Instance().Text(key));
    Window().ApplyLanguage(1);  // the second entry of "Language.config"
    EXPECT_EQ(SkinContext::Instance().LanguageName(), QStringLiteral("cn"));
    EXPECT_EQ(label->text(), SkinContext::Instance().Text(key));
    // The translated text differs from the English one, so the change can be seen.
    EXPECT_NE(label->text(), english);
    ASSERT_TRUE(Window().TrayMenu());
    QAction* exit = Window().TrayMenu()->findChild<QAction*>(QStringLiteral("exit"));
    ASSERT_TRUE(exit);
    // The tray menu's Exit is retranslated too.
    EXPECT_EQ(exit->text(), SkinContext::Instance().Text(ResourceText::Key(exit)));

    // The next start shows the remembered language.
    m_window->Shutdown();
    m_window.reset();
    m_sim.reset();
    ASSERT_NO_FATAL_FAILURE(StartWindow({}));
    EXPECT_EQ(Window().Language().CurrentIndex(), 1);
    EXPECT_EQ(NoDeviceText(&Window())->text(), SkinContext::Instance().Text(key));
    EXPECT_NE(NoDeviceText(&Window())->text(), english);
}

TEST_F(MainWnd, NoDeviceShowsTheNoDeviceLinkAndItsButtonHides)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({}));
    GD_WAIT_TRUE(Window().isVisible());  // the first scan's report
    EXPECT_FALSE(Find("No_device_Link")->isHidden());
    // The no-device OK button hides the window.
    Click(Find("nodevice_ok_btn"));
    EXPECT_FALSE(Window().isVisible());
}

struct CloseCase {
    // Whether the window starts with a tray; visibleAfter and minimisedAfter are what the close
    // button must leave behind.
    bool tray;
    bool visibleAfter;
    bool minimisedAfter;
};

class MainWndClose : public MainWndFixture, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MainWndClose, TheCloseButtonHidesToTheTrayOrMinimisesWithoutOne)
{
    const CloseCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWindow({}, c.tray));
    // WindowShown stays false until the window is shown.
    EXPECT_FALSE(Window().Devices().WindowShown());
    Window().show();
    GD_WAIT_TRUE(Window().isVisible());
    EXPECT_TRUE(Window().Devices().WindowShown());
    Click(Find("closebtn"));
    // With a tray, closing hides the window; without one, it stays visible and minimised.
    GD_WAIT_TRUE(Window().isVisible() == c.visibleAfter);
    EXPECT_EQ(Window().isMinimized(), c.minimisedAfter);
    // Hidden or minimised, the devices are told that nobody sees their lights.
    EXPECT_FALSE(Window().Devices().WindowShown());
    // The tray's click brings it back either way.
    Window().ToggleFromTray();
    // Either way, ToggleFromTray brings it back shown and not minimised.
    GD_WAIT_TRUE(Window().isVisible() && !Window().isMinimized());
    EXPECT_TRUE(Window().Devices().WindowShown());
}

INSTANTIATE_TEST_SUITE_P(Tray, MainWndClose,
                         ::testing::Values(CloseCase{true, false, false}, CloseCase{false, true, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                             // Names the instances WithTray and WithoutTray.
                             return std::string(param.param.tray ? "WithTray" : "WithoutTray");
                         });

} // namespace
