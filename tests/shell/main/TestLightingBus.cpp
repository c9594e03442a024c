/*
 * Tests the lighting service the window offers on a private session bus: its introspection must
 * match the installed interface file, and its LightingControl property and its Describe,
 * SetLightingControl, GameEvent and UpdaterStatus methods must answer as the tests expect. The
 * LightingBus fixture starts the session bus in SetUp. StartOnBus adds a second bus with
 * LogindStandIn only when asked, then starts the keyboard window and waits until the service name
 * is taken. Call and Call2 send asynchronously and spin until the reply arrives, because the
 * window answers on the test's own thread. Frames counts the light frames in the keyboard
 * emulator's trace, so tests can compare counts taken before and after a change.
 */
#include "LightingFixture.h"
#include "BusSignalRecorder.h"
#include "PrivateBuses.h"

#include "devices/discovery/GameEffects.h"
#include "shell/LightingControl.h"
#include "shell/dbus/LightingBusService.h"
#include "platform/JsonText.h"
#include "ui/ResourceText.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>

#include <map>
#include <optional>
#include <set>
#include <thread>

namespace {

// Taken from LightingBusService's own constants, so calls, the recorder and the introspection
// filter below all name exactly what the service registers.
const QString kService = QString::fromLatin1(LightingBusService::kServiceName);
const QString kPath = QString::fromLatin1(LightingBusService::kObjectPath);
const QString kInterface = QString::fromLatin1(LightingBusService::kInterface);

// The members of the interface in an introspection document: "method Name(in s, out b)" and so on.
std::set<QString> Members(const QString& xml)
{
    // setContent's result is not checked: a document that does not parse yields no elements, and
    // the set comes back empty.
    QDomDocument document;
    document.setContent(xml);
    std::set<QString> members;
    const QDomNodeList interfaces = document.elementsByTagName(QStringLiteral("interface"));
    for (int i = 0; i < interfaces.size(); ++i) {
        const QDomElement interface = interfaces.at(i).toElement();
        // Any other interface in the document is skipped, so the installed file and the live reply
        // are compared on this interface alone.
        if (interface.attribute(QStringLiteral("name")) != kInterface)
            continue;
        for (QDomElement member = interface.firstChildElement(); !member.isNull();
             member = member.nextSiblingElement()) {
            // Each member becomes one string: tag and name, then a property's type and access, or
            // else its argument list in brackets. For example, a method taking a string and
            // returning a bool becomes "method Name(in s, out b)".
            QString text = member.tagName() + u' ' + member.attribute(QStringLiteral("name"));
            if (member.tagName() == QLatin1String("property")) {
                text += u' ' + member.attribute(QStringLiteral("type")) + u' ' + member.attribute(QStringLiteral("access"));
            } else {
                QStringList args;
                for (QDomElement arg = member.firstChildElement(QStringLiteral("arg")); !arg.isNull();
                     arg = arg.nextSiblingElement(QStringLiteral("arg")))
                    args << arg.attribute(QStringLiteral("direction"), member.tagName() == QLatin1String("signal")
                                                                             ? QStringLiteral("out")
                                                                             : QStringLiteral("in"))
                                + u' ' + arg.attribute(QStringLiteral("type"));
                text += u'(' + args.join(QStringLiteral(", ")) + u')';
            }
            // A set: the order of members in the XML does not matter, and a member listed twice
            // counts once.
            members.insert(text);
        }
    }
    return members;
}

// Each test gets its own session bus. m_system and m_logind are started only by StartOnBus(true).
class LightingBus : public LightingFixture {
protected:
    void SetUp() override
    {
        // SetUp runs before every test; m_session must be running before StartOnBus hands its
        // address to the window.
        if (!PrivateBus::Available())
            GTEST_SKIP() << "no dbus-daemon to start";
        ASSERT_TRUE(m_session.Start("gd-test-session"));
    }
    // Without logind the system address stays empty, and the window gets only the session bus. The
    // closing wait for the service name keeps the first Call from racing the registration.
    void StartOnBus(bool withLogind = false)
    {
        QString system;
        if (withLogind) {
            ASSERT_TRUE(m_system.Start("gd-test-system"));
            ASSERT_TRUE(m_logind.Start(m_system)) << "see " << m_system.Folder() / "logind.log";
            system = m_system.Address();
        }
        ASSERT_NO_FATAL_FAILURE(StartKeyboard(LightingBuses{m_session.Address(), system}));
        GD_WAIT_TRUE(m_session.HasName(kService));
    }
    QDBusMessage Call(const QString& method, const QVariantList& arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call.setArguments(arguments);
        // Asynchronous: the window answers on this thread.
        QDBusPendingCall pending = m_session.Connection().asyncCall(call, 5000);
        // The waiting assertion sits in a void lambda so that it can be used in a method that
        // returns a value. The 5000 ms call timeout bounds a call the window never answers.
        [&pending] { GD_WAIT_TRUE(pending.isFinished()); }();
        return pending.reply();
    }
    QVariant Property(const QString& name)
    {
        const QDBusMessage reply = Call2(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                         {kInterface, name});
        // Properties.Get answers with one variant wrapped as a QDBusVariant. A reply without
        // arguments gives an invalid QVariant, so comparing it with QVariant(true) fails instead
        // of crashing.
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().first().value<QDBusVariant>().variant();
    }
    // Same as Call but on another interface of the same object; used for the standard
    // Introspectable and Properties interfaces.
    QDBusMessage Call2(const QString& interface, const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        call.setArguments(arguments);
        QDBusPendingCall pending = m_session.Connection().asyncCall(call, 5000);
        [&pending] { GD_WAIT_TRUE(pending.isFinished()); }();
        return pending.reply();
    }
    // The trace is not cleared here, so the count covers every host-to-device report so far;
    // callers only compare it with an earlier count. Each comparison adds 0 or 1.
    uint64_t Frames()
    {
        uint64_t count = 0;
        for (const SimTraceEntry& entry :
             Sim().Product(SimProductKind::Keyboard).Trace().Entries(SimDirection::HostToDevice))
            count += entry.bytes[SimFrameFormat::kCommandAt] == SimCode(SimCommand::LightFrame);
        return count;
    }

    PrivateBus m_session;
    PrivateBus m_system;
    LogindStandIn m_logind;
};

} // namespace

// The service's live introspection and the installed interface file must list the same six
// members. Lighting control starts on, and Describe returns JSON with four selectors.
TEST_F(LightingBus, TheServiceAnswersAsItsInterfaceFileSays)
{
    ASSERT_NO_FATAL_FAILURE(StartOnBus());
    const QDBusMessage introspection =
        Call2(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {});
    ASSERT_EQ(introspection.type(), QDBusMessage::ReplyMessage) << introspection.errorMessage().toStdString();
    QFile file(QStringLiteral(GD_DBUS_INTERFACE_XML));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::set<QString> installed = Members(QString::fromUtf8(file.readAll()));
    // Guards against both sets being empty, for example from a file that does not parse, which
    // would make the equality below pass trivially.
    EXPECT_EQ(installed.size(), 6u);
    EXPECT_EQ(Members(introspection.arguments().value(0).toString()), installed);

    EXPECT_EQ(Property(QStringLiteral("LightingControl")), QVariant(true));
    const QDBusMessage description = Call(QStringLiteral("Describe"));
    const Json::Value document = ParseJsonText(description.arguments().value(0).toString().toStdString());
    EXPECT_EQ(document["selectors"].size(), 4u);
}

TEST_F(LightingBus, TheUsersToggleIsAnnouncedAndAnotherProgramsRequestIsNot)
{
    ASSERT_NO_FATAL_FAILURE(StartOnBus());
    // The recorder keeps the service's announcements as bools in announced and the property maps
    // of its change signals in changed.
    BusSignalRecorder heard(m_session.Connection(), kService, kPath, kInterface);
    // The recorder's match rules are in place once a call has made the round trip.
    Call(QStringLiteral("Describe"));

    // The user's toggle: one announcement carrying false, a property change to false, and the
    // keyboard's model following to 0.
    Click(Find("control_light_status"));
    GD_WAIT_TRUE(heard.announced.size() == 1 && !heard.changed.empty());
    EXPECT_EQ(heard.announced, std::vector<bool>{false});
    EXPECT_EQ(heard.changed.back().value(QStringLiteral("LightingControl")), QVariant(false));
    EXPECT_EQ(Property(QStringLiteral("LightingControl")), QVariant(false));
    GD_WAIT_TRUE(Model(kKeyboard)->LightControl() == 0);

    // Another program's request: the property and the keyboard follow and a second change signal
    // comes, but announced must stay at the single entry from the click.
    const QDBusMessage reply = Call(QStringLiteral("SetLightingControl"), {true});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    GD_WAIT_TRUE(heard.changed.size() == 2);
    EXPECT_EQ(heard.changed.back().value(QStringLiteral("LightingControl")), QVariant(true));
    EXPECT_EQ(Property(QStringLiteral("LightingControl")), QVariant(true));
    GD_WAIT_TRUE(Model(kKeyboard)->LightControl() == 1);
    EXPECT_EQ(ResourceText::Key(Find("control_light_status")), QStringLiteral("light_control_on_text"));
    EXPECT_EQ(heard.announced.size(), 1u) << "a request is not announced";
}

TEST_F(LightingBus, LeavingTheLightingStopsTheLightFramesAndTakingItStartsThem)
{
    ASSERT_NO_FATAL_FAILURE(StartOnBus());
    // Effect 30 is streamed by the host, so light frames keep flowing; the wait for more than five
    // new frames proves it.
    SetLight(kKeyboard, [](LightInfoRecord& r) { r.selectItem = 30; });  // streamed by the host
    const uint64_t before = Frames();
    GD_WAIT_TRUE(Frames() > before + 5);

    Call(QStringLiteral("SetLightingControl"), {false});
    GD_WAIT_TRUE(Model(kKeyboard)->LightControl() == 0);
    ASSERT_NO_FATAL_FAILURE(Barrier(kKeyboard));
    // The frame count after the barrier is the reference: from here on none may be added while
    // control is off.
    const uint64_t stopped = Frames();
    // The preview goes on animating (its colours change) while nothing is sent.
    const LedColour first = Model(kKeyboard)->LedColours().Get(51);
    GD_WAIT_TRUE(Model(kKeyboard)->LedColours().Get(51) != first);
    const LedColour second = Model(kKeyboard)->LedColours().Get(51);
    GD_WAIT_TRUE(Model(kKeyboard)->LedColours().Get(51) != second);
    ASSERT_NO_FATAL_FAILURE(Barrier(kKeyboard));
    EXPECT_EQ(Frames(), stopped);

    Call(QStringLiteral("SetLightingControl"), {true});
    // Taking control back must restart the stream: again more than five new frames.
    GD_WAIT_TRUE(Frames() > stopped + 5);
}

TEST_F(LightingBus, AGameEventShowsItsEffectAndFiveSecondsLaterTheOneInUse)
{
    ASSERT_NO_FATAL_FAILURE(StartOnBus());
    SetLight(kKeyboard, [](LightInfoRecord& r) { r.selectItem = 4; });
    // Game_Start with variant 0 and effect 7 must show 7 on the keyboard's block and on the editor
    // page. When the games' timer ends, both return to the user's effect 4.
    const QDBusMessage reply = Call(QStringLiteral("GameEvent"), {QStringLiteral("Game_Start"), 0u, 7u});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    GD_WAIT_TRUE(KeyboardBlockEffect() == 7);
    EXPECT_TRUE(Coordinator().Games().Active());
    GD_WAIT_TRUE(Editor(kKeyboard)->GetEffect() == 7) << "the page shows it";
    GD_WAIT_TRUE(!Coordinator().Games().Active());
    GD_WAIT_TRUE(KeyboardBlockEffect() == 4);
    GD_WAIT_TRUE(Editor(kKeyboard)->GetEffect() == 4);
}

TEST_F(LightingBus, ArgumentsOutOfRangeGetDefinedAnswers)
{
    ASSERT_NO_FATAL_FAILURE(StartOnBus());
    SetLight(kKeyboard, [](LightInfoRecord& r) {
        r.selectItem = 6;
        r.oldLedMode = 6;
    });
    // error is whether the reply must be an error message. The bad names (empty, 10 kB, wrong
    // case) and wrong argument types must be refused. Variant 7, effect 0xFFFFFFFF and
    // UpdaterStatus with no settings window must all get normal replies.
    struct Case { const char* what; QString method; QVariantList arguments; bool error; };
    const Case cases[] = {
        {"empty name", QStringLiteral("GameEvent"), {QString(), 0u, 1u}, true},
        {"10 kB name", QStringLiteral("GameEvent"), {QString(10 * 1024, u'G'), 0u, 1u}, true},
        {"lower case", QStringLiteral("GameEvent"), {QStringLiteral("game_start"), 0u, 1u}, true},
        {"variant 7", QStringLiteral("GameEvent"), {QStringLiteral("Game_Kill"), 7u, 0xFFFFFFFFu}, false},
        {"effect 255", QStringLiteral("GameEvent"), {QStringLiteral("Game_End"), 0u, 0xFFFFFFFFu}, false},
        {"updater status, no settings window", QStringLiteral("UpdaterStatus"), {7u, 0xFFFFFFFFu}, false},
        {"wrong argument types", QStringLiteral("GameEvent"), {QStringLiteral("Game_End"), QStringLiteral("0"), 1u},
         true},
    };
    for (const Case& c : cases) {
        const QDBusMessage reply = Call(c.method, c.arguments);
        EXPECT_EQ(reply.type() == QDBusMessage::ErrorMessage, c.error) << c.what;
        // Only the refused names are checked in detail: the error must be InvalidArgs, must name
        // Game_Death and must stay under 200 characters, so the 10 kB name is not echoed back. The
        // wrong-types case has a string at index 1, so its typeId is not UInt and it skips these
        // checks.
        if (c.error && c.method == QLatin1String("GameEvent") && c.arguments.value(1).typeId() == QMetaType::UInt) {
            EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")) << c.what;
            EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("Game_Death"))) << c.what;
            EXPECT_LT(reply.errorMessage().size(), 200) << c.what;
        }
    }
    ASSERT_NO_FATAL_FAILURE(Barrier(kKeyboard));
    // Effect 6 remains: none of the accepted calls changed what the keyboard shows.
    EXPECT_EQ(KeyboardBlockEffect(), 6) << "nothing the keyboard can show was asked";
}

TEST_F(LightingBus, AFloodPastTheCallersLimitIsRefusedWhileTheWindowTurnsAndAnotherCallerIsServed)
{
    ASSERT_NO_FATAL_FAILURE(StartOnBus());
    // The same connection that Call uses, so the final call in this test comes from the caller
    // that was refused.
    QDBusConnection flooder = m_session.Connection();
    constexpr int kCalls = 20000;
    int answered = 0, refused = 0, otherErrors = 0;
    // 20000 calls alternate UpdaterStatus with a changing second argument (even i) and
    // SetLightingControl(true) (odd i). They are all sent before any reply is read.
    for (int i = 0; i < kCalls; ++i) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kService, kPath, kInterface, i % 2 == 0 ? QStringLiteral("UpdaterStatus") : QStringLiteral("SetLightingControl"));
        if (i % 2 == 0)
            call.setArguments({7u, static_cast<uint>(i)});
        else
            call.setArguments({true});
        auto* watcher = new QDBusPendingCallWatcher(flooder.asyncCall(call, 60000));
        // Every reply counts as answered; errors are split into LimitsExceeded refusals and
        // anything else. The counters are captured by reference, which holds because the test
        // waits until all 20000 have fired. Each watcher deletes itself later.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&](QDBusPendingCallWatcher* w) {
            ++answered;
            if (w->isError()) {
                const bool limited = w->error().type() == QDBusError::LimitsExceeded;
                refused += limited;
                otherErrors += !limited;
            }
            w->deleteLater();
        });
    }
    // The window's thread turns its event loop all through the flood: a timer
    // runs again and again while the answers come, and from it another
    // program asks in the middle of the flood.
    const QString otherName = QStringLiteral("gd-test-other");
    QDBusConnection other = QDBusConnection::connectToBus(m_session.Address(), otherName);
    // Disconnects the second named connection when the test ends, including when an assertion
    // returns early.
    const auto disconnect = qScopeGuard([&otherName] { QDBusConnection::disconnectFromBus(otherName); });
    int ticksDuring = 0;
    std::optional<QDBusPendingCall> otherCall;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Counts only the ticks that fall while the flood is partly answered, proving the event
        // loop kept turning in between.
        ticksDuring += answered > 0 && answered < kCalls;
        // The other caller asks once, as soon as a quarter of the flood (5000 replies) has come
        // back.
        if (!otherCall && answered >= kCalls / 4)
            otherCall = other.asyncCall(
                QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Describe")), 60000);
    });
    ticker.start(0);
    // Waits up to 120 s for every call to end, either answered or refused.
    [&answered] { ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered == kCalls; }, 120000)); }();
    ticker.stop();
    EXPECT_GE(ticksDuring, 10);
    EXPECT_EQ(otherErrors, 0);
    EXPECT_GT(refused, 0);
    // With 20000 calls, this holds only if more than 10000 were refused.
    EXPECT_LT(kCalls - refused, refused) << "most of the flood never reached the window";
    ASSERT_TRUE(otherCall);
    [&otherCall] { GD_WAIT_TRUE(otherCall->isFinished()); }();
    const QDBusMessage description = otherCall->reply();
    ASSERT_EQ(description.type(), QDBusMessage::ReplyMessage) << description.errorMessage().toStdString();
    EXPECT_EQ(ParseJsonText(description.arguments().value(0).toString().toStdString())["selectors"].size(), 4u);
    // Every SetLightingControl in the flood asked for true, so whichever calls got through leave
    // the flag and the keyboard at 1.
    GD_WAIT_TRUE(Window().LightControlFlag() == 1 && Model(kKeyboard)->LightControl() == 1);

    // A second later the flooding program is let through again.
    QTest::qWait(1000);
    EXPECT_EQ(Call(QStringLiteral("SetLightingControl"), {true}).type(), QDBusMessage::ReplyMessage);
}

TEST_F(LightingBus, ASecondWindowFindsTheNameTakenAndRunsWithoutTheService)
{
    ASSERT_NO_FATAL_FAILURE(StartOnBus());
    // A second window with its own data folder, no devices and the same session bus. The name is
    // already held, so its bus object must stay unregistered while the first one's stays
    // registered.
    TempFolder data{"gd-second-window"};
    SimHidBackend backend(std::vector<SimProductKind>{});
    CMainWnd second(backend, CMainWnd::Options{CDataFolders(data.Path()), false, LightingBuses{m_session.Address(), QString()}});
    QString error;
    ASSERT_TRUE(second.Build(&error)) << error.toStdString();
    EXPECT_FALSE(second.LightingCoordination()->Bus().Registered());
    EXPECT_TRUE(Coordinator().Bus().Registered());
    second.Shutdown();
    // Shutting the second window down must not take the service away from the first.
    EXPECT_EQ(Call(QStringLiteral("Describe")).type(), QDBusMessage::ReplyMessage) << "the first still answers";
}

TEST_F(LightingBus, LogindsSuspendTellsThePagesNothingAndResumeTellsThemTheFlag)
{
    if (!LogindStandIn::Available())
        GTEST_SKIP() << "no python3-dbusmock";
    ASSERT_NO_FATAL_FAILURE(StartOnBus(true));
    SetLight(kKeyboard, [](LightInfoRecord& r) { r.selectItem = 4; });
    // Suspend stops the coordinator and turns the keyboard's light control to 0, but the window's
    // flag and the bus property stay on.
    ASSERT_TRUE(m_logind.PrepareForSleep(true));
    GD_WAIT_TRUE(!Coordinator().Running() && Model(kKeyboard)->LightControl() == 0);
    EXPECT_EQ(Window().LightControlFlag(), 1);
    EXPECT_EQ(Property(QStringLiteral("LightingControl")), QVariant(true));
    // Game events are not acted on while suspended.
    EXPECT_EQ(Call(QStringLiteral("GameEvent"), {QStringLiteral("Game_Start"), 0u, 7u}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_FALSE(Coordinator().Games().Active());

    // On resume the coordinator runs again, light control returns to 1, and the keyboard shows the
    // user's effect 4 again.
    ASSERT_TRUE(m_logind.PrepareForSleep(false));
    GD_WAIT_TRUE(Coordinator().Running() && Model(kKeyboard)->LightControl() == 1);
    ASSERT_NO_FATAL_FAILURE(Barrier(kKeyboard));
    EXPECT_EQ(KeyboardBlockEffect(), 4);
}

namespace {

// The keyboard's profile block as the emulator holds it: effect and colour.
struct KeyboardLight {
    uint8_t effect, red, green, blue;
    // The defaulted comparison checks all four bytes, so EXPECT_EQ and the waits compare effect
    // and colour together.
    bool operator==(const KeyboardLight&) const = default;
};

} // namespace

TEST_F(LightingBus, EverySourceReachesTheKeyboardThroughItsLightingSession)
{
    ASSERT_NO_FATAL_FAILURE(StartWindow({SimProductKind::Mouse, SimProductKind::Keyboard}, false,
                                        LightingBuses{m_session.Address(), QString()}));
    GD_WAIT_TRUE(m_session.HasName(kService));
    for (const int device : {kMouse, kKeyboard})
        GD_WAIT_TRUE(Connected(device));
    Window().Bar().ShowItem(kKeyboard, true, true);
    GD_WAIT_TRUE(Window().CurrentPage() == Window().PageView(kKeyboard));
    SetLight(kMouse, [](LightInfoRecord& r) { r.selectItem = 2; });
    // The keyboard page's lighting session, through which every source below must write; its
    // Writes count must grow for each case.
    LightingSession& session = Window().Devices().Page(kKeyboard)->Lighting();
    const auto block = [this] {
        // Reads bytes 1, 6, 7 and 8 of the emulator's Params region, in the order of
        // KeyboardLight's fields.
        const auto at = [this](size_t n) { return Sim().Product(SimProductKind::Keyboard).Memory().At(SimRegion::Params, n); };
        return KeyboardLight{at(1), at(6), at(7), at(8)};
    };

    struct Case {
        const char* source;
        std::function<void()> act;
        KeyboardLight expected;
    };
    // The cases run in order, each starting from the state the previous one left. The red 17 from
    // the editor stays through both game events, until the mouse's same-mode action brings effect
    // 6 with colour 5, 6, 250.
    const Case cases[] = {
        {"the editor's colour field",
         [this] {
             auto* red = OnPage<QLineEdit>(kKeyboard, "deng_edit_R");
             ASSERT_TRUE(red);
             red->setText(QStringLiteral("17"));
             // Marks the field modified and emits editingFinished by hand, as typing in the field
             // and leaving it would.
             red->setModified(true);
             emit red->editingFinished();
         },
         {2, 17, 0, 0}},
        {"a game's event in the program",
         [this] { Coordinator().Games().Event(*BusRequests::ParseGameEvent("Game_Start", 0, 9).event); },
         {9, 17, 0, 0}},
        {"a game's event over the session bus",
         [this] {
             const QDBusMessage reply = Call(QStringLiteral("GameEvent"), {QStringLiteral("Game_Start"), 0u, 7u});
             ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
         },
         {7, 17, 0, 0}},
        {"the same-mode action from the mouse",
         [this] {
             SetLight(kMouse, [](LightInfoRecord& r) {
                 r.selectItem = 2;
                 r.red = 5;
                 r.green = 6;
                 r.blue = 250;
             });
             emit Editor(kMouse)->SameModeRequested();
         },
         {6, 5, 6, 250}},
    };
    // The editor starts from the keyboard's static effect in black.
    SetLight(kKeyboard, [](LightInfoRecord& r) {
        r.selectItem = 2;
        r.red = r.green = r.blue = 0;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const int writes = session.Writes();
        ASSERT_NO_FATAL_FAILURE(c.act());
        GD_WAIT_TRUE(block() == c.expected) << int(block().effect) << " " << int(block().red) << " "
                                            << int(block().green) << " " << int(block().blue);
        GD_WAIT_TRUE(session.Idle());
        EXPECT_GT(session.Writes(), writes) << "written by the keyboard's lighting session";
    }
    // Game effects 9 and 7 were never saved, but the same-mode effect 6 was.
    EXPECT_EQ(SavedLight(kKeyboard).selectItem, 6) << "the game's effects were not saved, the same mode was";

    // A burst from every source, one of them on a thread of its own as the
    // OpenRGB server's: the newest state wins and costs a few writes.
    Sim().Product(SimProductKind::Keyboard).Trace().Clear();
    const int writes = session.Writes();
    // 250 green edits on another thread race 250 red edits, game events with effects 0 to 8, and
    // blue holds on this thread. The last Edit, made after the join, decides the final block.
    std::thread other([&session] {
        for (int n = 0; n < 250; ++n)
            session.Edit([n](LightInfoRecord& r) { r.green = static_cast<uint8_t>(n); });
    });
    for (int n = 0; n < 250; ++n) {
        session.Edit([n](LightInfoRecord& r) { r.red = static_cast<uint8_t>(n); });
        Coordinator().Games().Event(*BusRequests::ParseGameEvent("Game_Start", 0, static_cast<uint32_t>(n % 9)).event);
        session.Hold([n](LightInfoRecord& r) { r.blue = static_cast<uint8_t>(n); });
    }
    other.join();
    session.Edit([](LightInfoRecord& r) {
        r.selectItem = 4;
        r.red = 1;
        r.green = 2;
        r.blue = 3;
    });
    GD_WAIT_TRUE(session.Idle());
    EXPECT_EQ(block(), (KeyboardLight{4, 1, 2, 3}));
    EXPECT_EQ(Light(kKeyboard).selectItem, 4);
    EXPECT_EQ(SavedLight(kKeyboard).red, 1);
    // The burst may cost at most five session writes, and at most ten WriteParams reports at two
    // per block.
    EXPECT_LE(session.Writes() - writes, 5);
    EXPECT_LE(Sent(SimProductKind::Keyboard, SimCommand::WriteParams).size(), 5u * 2u)
        << "a block goes in at most two reports";
    // The games' restore still finds nothing of theirs to undo.
    GD_WAIT_TRUE(!Coordinator().Games().Active());
    ASSERT_NO_FATAL_FAILURE(Barrier(kKeyboard));
    // Checked again once the games' restore has run: it must not overwrite the final 4, 1, 2, 3.
    EXPECT_EQ(block(), (KeyboardLight{4, 1, 2, 3}));
}
