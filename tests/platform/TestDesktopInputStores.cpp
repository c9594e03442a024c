/*
 * Checks the three desktop input-settings stores and the Qt object that drives them. KdeInputStore
 * is judged by the kcminputrc and kdeglobals files it rewrites and by the bus signals it sends.
 * GnomeInputStore is judged through the gsettings command, and X11InputStore through xset q on a
 * private X display; each test is skipped when its private session or display reports a problem.
 * DesktopInputSettings is then driven with a RecordingStore whose shared Log keeps every call
 * after the store is gone. This shows how queued changes merge and how answers come back as
 * signals.
 */
#include "PrivateDesktop.h"
#include "PrivateSettingsSession.h"
#include "TempFolder.h"
#include "platform/DesktopInputSettings.h"
#include "platform/GnomeInputStore.h"
#include "platform/KdeInputStore.h"
#include "platform/ReadFileChecked.h"
#include "platform/X11InputStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/stat.h>

namespace {

// Reads a settings file with a cap of 1 MiB (1 << 20 bytes) and keeps only its text.
std::string Read(const std::filesystem::path& path) { return ReadFileChecked(path, 1 << 20).text; }

// Binary mode writes the bytes as given; the unnamed stream closes at the end of the statement, so
// the file is complete before the next line runs.
void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A GNOME, KDE or X11 test needs the private session's bus and folders.
class DesktopStore : public ::testing::Test {
protected:
    // The private session is one shared instance; a non-empty Problem means it could not start,
    // and the test is skipped rather than failed.
    void SetUp() override
    {
        if (!PrivateSettingsSession::Instance().Problem().empty())
            GTEST_SKIP() << PrivateSettingsSession::Instance().Problem();
    }
};

// Signals a test listens for on the private session bus (its own connection).
class BusListener {
public:
    BusListener(const char* path, const char* interface, const char* member)
    {
        // The context is pushed as the thread default before the connection is made, so the
        // subscription's callbacks are dispatched in it and run only while Heard iterates it.
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        m_bus = g_dbus_connection_new_for_address_sync(
            PrivateSettingsSession::Instance().BusAddress().c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        // If the connection fails, m_bus stays null, nothing is subscribed and Heard returns an
        // empty list once its time is up.
        if (m_bus) {
            m_subscription = g_dbus_connection_signal_subscribe(
                m_bus, nullptr, interface, member, path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                   gpointer self) {
                    // Prints the arguments without type annotations, giving text such as "(3, 0)"
                    // that tests compare whole.
                    gchar* text = g_variant_print(parameters, FALSE);
                    static_cast<BusListener*>(self)->m_heard.push_back(text);
                    g_free(text);
                },
                this, nullptr);
            // The bus has the match rule once a call made after it is answered.
            GVariant* reply = g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            // Only the round trip matters; the reply's content is dropped.
            if (reply)
                g_variant_unref(reply);
        }
    }
    ~BusListener()
    {
        if (m_bus) {
            // Unsubscribes before dropping the connection, then runs whatever is still pending in
            // the context so no queued callback is left for this object.
            g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
            g_object_unref(m_bus);
        }
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        // The pop must match the constructor's push on the same thread, so listeners are made and
        // destroyed on one thread and, if several live at once, in reverse order.
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    // The signals' arguments heard within the time limit (GVariant text).
    const std::vector<std::string>& Heard(size_t atLeast, int limitMs = 5000)
    {
        // The limit is in milliseconds and the GLib clock counts microseconds, hence the factor of
        // 1000.
        const gint64 end = g_get_monotonic_time() + limitMs * 1000;
        // Dispatches without blocking and sleeps 2 ms when nothing is pending; it may return fewer
        // than atLeast, so callers compare the whole list.
        while (m_heard.size() < atLeast && g_get_monotonic_time() < end)
            if (!g_main_context_iteration(m_context, FALSE))
                g_usleep(2000);
        return m_heard;
    }

private:
    GMainContext* m_context = nullptr;
    GDBusConnection* m_bus = nullptr;
    guint m_subscription = 0;
    // Filled only by the subscription's callback, in arrival order.
    std::vector<std::string> m_heard;
};

// ---------------------------------------------------------------- KDE

using KdeStore = DesktopStore;

// Worked from the file: XLbInptPointerAcceleration=0.2 reads as speed 12 and speed 18 writes 0.8,
// both fitting speed = 10 + 10 × acceleration. With no AccelProfileFlat key, precision reads as
// on; precision off writes AccelProfileFlat=true. Wheel lines and double-click go to kdeglobals.
// New keys follow the last key of their group, while comments, other keys and the device's own
// Libinput group stay as they were.
TEST_F(KdeStore, WritesTheKeysKdesPanelWritesAndKeepsTheUsersOtherLines)
{
    TempFolder config("gd-kde");
    const std::string input = "# written by hand\n[Mouse]\ncursorTheme=breeze_cursors\nXLbInptLeftHanded=false\n"
                              "XLbInptPointerAcceleration=0.2\n\n[Keyboard]\nNumLock=0\nKeyRepeat=repeat\n\n"
                              "[Libinput][1133][49271][Logitech USB Optical Mouse]\nPointerAcceleration=0.4\n";
    const std::string globals = "[General]\nColorScheme=BreezeDark\n\n[KDE]\nLookAndFeelPackage=org.kde.breezedark\n"
                                "SingleClick=false\n";
    Write(config / "kcminputrc", input);
    Write(config / "kdeglobals", globals);
    ::chmod((config / "kdeglobals").c_str(), 0640);
    KdeInputStore store(config.Path(), nullptr);

    const PointerValues before = store.ReadPointer();
    EXPECT_EQ(before.speed, 12);
    EXPECT_EQ(before.precision, true);
    // Neither key is in kdeglobals yet, so the store's defaults are read.
    EXPECT_EQ(before.wheelLines, KdeInputStore::kDefaultWheelLines);
    EXPECT_EQ(before.doubleClickMs, KdeInputStore::kDefaultDoubleClickMs);

    // The values are speed, precision, wheel lines and double-click milliseconds, in that order;
    // an empty string means no problem.
    EXPECT_EQ(store.ApplyPointer({18, false, 7, 300}), "");
    // Key repeat is the rate, then the delay in milliseconds.
    EXPECT_EQ(store.ApplyKeyRepeat({32.5, 250}), "");
    EXPECT_EQ(Read(config / "kcminputrc"),
              "# written by hand\n[Mouse]\ncursorTheme=breeze_cursors\nXLbInptLeftHanded=false\n"
              "XLbInptPointerAcceleration=0.8\nXLbInptAccelProfileFlat=true\n\n[Keyboard]\nNumLock=0\nKeyRepeat=repeat\n"
              "RepeatRate=32.5\nRepeatDelay=250\n\n"
              "[Libinput][1133][49271][Logitech USB Optical Mouse]\nPointerAcceleration=0.4\n");
    EXPECT_EQ(Read(config / "kdeglobals"), "[General]\nColorScheme=BreezeDark\n\n[KDE]\nLookAndFeelPackage=org.kde.breezedark\n"
                                           "SingleClick=false\nWheelScrollLines=7\nDoubleClickInterval=300\n");
    struct stat info {};
    ASSERT_EQ(::stat((config / "kdeglobals").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its permissions";
    EXPECT_FALSE(std::filesystem::exists(config / "kdeglobals.lock")) << "KConfig's lock is given back";

    const PointerValues after = store.ReadPointer();
    EXPECT_EQ(after.speed, 18);
    EXPECT_EQ(after.precision, false);
    EXPECT_EQ(after.wheelLines, 7);
    EXPECT_EQ(after.doubleClickMs, 300);
    const KeyRepeatValues repeat = store.ReadKeyRepeat();
    EXPECT_EQ(repeat.rate, 32.5);
    EXPECT_EQ(repeat.delayMs, 250);
}

// kWheelPage is a wheelLines value KDE has no key for: the store reports no problem, writes
// nothing and says through Info that it lacks page scrolling.
TEST_F(KdeStore, PageScrollingIsNotKdesAndChangesNothing)
{
    TempFolder config("gd-kde");
    KdeInputStore store(config.Path(), nullptr);
    PointerValues page;
    page.wheelLines = kWheelPage;
    EXPECT_EQ(store.ApplyPointer(page), "");
    EXPECT_FALSE(std::filesystem::exists(config / "kdeglobals"));
    EXPECT_FALSE(store.Info().Has(kAbleWheelPage));
    EXPECT_TRUE(store.Info().Has(kAbleWheelLines));
}

// Each listener lives in its own block, so it is destroyed and its context popped before the next
// one is made.
TEST_F(KdeStore, TheRunningSessionIsToldOnTheBusAsKdesPanelTellsIt)
{
    TempFolder config("gd-kde");
    KdeInputStore store(config.Path(), nullptr);
    {
        BusListener mouse("/KGlobalSettings", "org.kde.KGlobalSettings", "notifyChange");
        PointerValues speed;
        speed.speed = 4;
        EXPECT_EQ(store.ApplyPointer(speed), "");
        // Settings changed (3), of the mouse (0).
        EXPECT_EQ(mouse.Heard(1), std::vector<std::string>{"(3, 0)"});
    }
    {
        BusListener keyboard("/Layouts", "org.kde.keyboard", "reloadConfig");
        KeyRepeatValues delay;
        delay.delayMs = 750;
        EXPECT_EQ(store.ApplyKeyRepeat(delay), "");
        // The keyboard's reload signal carries no arguments, printed as "()".
        EXPECT_EQ(keyboard.Heard(1), std::vector<std::string>{"()"});
    }
}

TEST_F(KdeStore, AFileItCannotChangeIsNamedAndLeftWhole)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& file)> make;
        const char* problem;  // a part of it
    };
    // The [$i] marker makes the entry immutable, a folder cannot be read as a file, and 2 << 20
    // bytes (2 MiB) of '#' is past what the store takes; each problem text must contain the listed
    // word.
    const Case cases[] = {
        {"an immutable entry", [](const auto& file) { Write(file, "[Mouse]\nXLbInptPointerAcceleration[$i]=0\n"); },
         "locked"},
        {"a folder in its place", [](const auto& file) { std::filesystem::create_directory(file); }, "not a file"},
        {"a file too large to be a settings file",
         [](const auto& file) { Write(file, "[Mouse]\n" + std::string(2 << 20, '#')); }, "too large"},
    };
    for (const Case& c : cases) {
        TempFolder config("gd-kde");
        const std::filesystem::path file = config / "kcminputrc";
        c.make(file);
        // Content is compared only where a regular file exists; the folder case has nothing to
        // compare.
        const std::string before = std::filesystem::is_regular_file(file) ? Read(file) : "";
        PointerValues speed;
        speed.speed = 20;
        // Each case gets a fresh folder and a fresh store.
        const std::string problem = KdeInputStore(config.Path(), nullptr).ApplyPointer(speed);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        if (std::filesystem::is_regular_file(file)) {
            EXPECT_EQ(Read(file), before) << c.what;
        }
    }
}

TEST_F(KdeStore, ASettingsFileBehindALinkIsWrittenWhereItIsAndTheLinkStays)
{
    TempFolder config("gd-kde");
    TempFolder dotfiles("gd-dotfiles");
    Write(dotfiles / "kcminputrc", "[Mouse]\ncursorSize=24\n");
    // The settings file is a link into a second folder, as a dotfiles setup would make it.
    std::filesystem::create_symlink(dotfiles / "kcminputrc", config / "kcminputrc");
    KeyRepeatValues delay;
    delay.delayMs = 500;
    EXPECT_EQ(KdeInputStore(config.Path(), nullptr).ApplyKeyRepeat(delay), "");
    EXPECT_TRUE(std::filesystem::is_symlink(config / "kcminputrc"));
    // The new [Keyboard] group is appended after a blank line, and the existing group is kept.
    EXPECT_EQ(Read(dotfiles / "kcminputrc"), "[Mouse]\ncursorSize=24\n\n[Keyboard]\nRepeatDelay=500\n");
}

// ---------------------------------------------------------------- GNOME

using GnomeStore = DesktopStore;

// Changes go through the store and are read back with the gsettings command; values set with
// gsettings are then read through the store.
TEST_F(GnomeStore, ChangesReachGsettingsAndItsValuesComeBack)
{
    std::unique_ptr<GnomeInputStore> store = GnomeInputStore::Open();
    ASSERT_TRUE(store) << "GSettings with dconf and the desktop's schemas";
    const DesktopInputInfo info = store->Info();
    EXPECT_EQ(info.kind, DesktopKind::Gnome);
    EXPECT_TRUE(info.Has(kAblePointerSpeed | kAblePrecision | kAbleDoubleClick | kAbleRepeatRate | kAbleRepeatDelay));
    EXPECT_FALSE(info.Has(kAbleWheelLines));

    EXPECT_EQ(store->ApplyPointer({16, false, 5, 700}), "");
    const auto get = [](const char* schemaKey) { return PrivateSettingsSession::Gsettings(std::string("get ") + schemaKey); };
    // Speed 16 gives 0.6, printed at full double precision, and speed 4 later reads back from
    // -0.6; both fit GNOME speed = (speed − 10) / 10. Precision off is the 'flat' profile.
    EXPECT_EQ(get("org.gnome.desktop.peripherals.mouse speed"), "0.59999999999999998");
    EXPECT_EQ(get("org.gnome.desktop.peripherals.mouse accel-profile"), "'flat'");
    EXPECT_EQ(get("org.gnome.desktop.peripherals.mouse double-click"), "700");
    EXPECT_EQ(store->ApplyKeyRepeat({20.0, 750}), "");
    // A rate of 20 per second is stored as an interval of 1000 / 20 = 50 ms; further down, an
    // interval of 40 ms reads as 25 per second.
    EXPECT_EQ(get("org.gnome.desktop.peripherals.keyboard repeat-interval"), "uint32 50");
    EXPECT_EQ(get("org.gnome.desktop.peripherals.keyboard delay"), "uint32 750");
    // Only what is asked changes.
    PointerValues precision;
    precision.precision = true;
    EXPECT_EQ(store->ApplyPointer(precision), "");
    EXPECT_EQ(get("org.gnome.desktop.peripherals.mouse accel-profile"), "'adaptive'");
    EXPECT_EQ(get("org.gnome.desktop.peripherals.mouse speed"), "0.59999999999999998");

    // What another program sets is what the store reads.
    PrivateSettingsSession::Gsettings("set org.gnome.desktop.peripherals.mouse speed -0.6");
    PrivateSettingsSession::Gsettings("set org.gnome.desktop.peripherals.mouse accel-profile default");
    PrivateSettingsSession::Gsettings("set org.gnome.desktop.peripherals.mouse double-click 250");
    PrivateSettingsSession::Gsettings("set org.gnome.desktop.peripherals.keyboard repeat-interval 40");
    PrivateSettingsSession::Gsettings("set org.gnome.desktop.peripherals.keyboard delay 300");
    const PointerValues pointer = store->ReadPointer();
    EXPECT_EQ(pointer.speed, 4);
    EXPECT_EQ(pointer.precision, true) << "'default' is a mouse's adaptive profile";
    // GNOME has no wheel-lines key, so that value is empty.
    EXPECT_FALSE(pointer.wheelLines);
    EXPECT_EQ(pointer.doubleClickMs, 250);
    const KeyRepeatValues repeat = store->ReadKeyRepeat();
    EXPECT_EQ(repeat.rate, 25.0);
    EXPECT_EQ(repeat.delayMs, 300);
}

// ---------------------------------------------------------------- X11

TEST(X11Store, ChangesReachTheXServerAndItsValuesComeBack)
{
    // The X test runs on a private display of its own; a problem in starting it skips the test.
    PrivateDesktop desktop("640x480x24", false);
    if (!desktop.Problem().empty())
        GTEST_SKIP() << desktop.Problem();
    std::unique_ptr<X11InputStore> store = X11InputStore::Open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Info().Has(kAblePointerSpeed | kAblePrecision | kAbleRepeatRate | kAbleRepeatDelay));
    EXPECT_FALSE(store->Info().Has(kAbleDoubleClick));
    EXPECT_FALSE(store->Info().Has(kAbleWheelLines));
    // Runs xset q and collects its output, error text included; if no pipe opens, the output is
    // empty.
    const auto xset = [] {
        std::string output;
        if (FILE* pipe = ::popen("xset q 2>&1", "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                output += buffer;
            ::pclose(pipe);
        }
        return output;
    };
    // Without xset there is no Pointer Control section, so the comparisons below could not be
    // made.
    if (xset().find("Pointer Control") == std::string::npos)
        GTEST_SKIP() << "xset (x11-xserver-utils) is not installed";
    // X's own start: 2/1 over 4 is the middle speed with precision.
    const PointerValues start = store->ReadPointer();
    EXPECT_EQ(start.speed, 10);
    EXPECT_EQ(start.precision, true);

    struct Case {
        PointerValues change;
        const char* shown;  // by xset q
        PointerValues read;
    };
    // Worked mapping: acceleration = 1 + speed / 10, so 20 gives 3/1, 2 gives 6/5 and 14 gives
    // 12/5, and the starting 2/1 reads as 10. Precision off sets 1/1 and reads back with no speed.
    // A speed given alone leaves precision as it was, on. The threshold stays at 4 throughout.
    const Case cases[] = {
        {{20, true, {}, {}}, "acceleration:  3/1    threshold:  4", {20, true, {}, {}}},
        {{2, {}, {}, {}}, "acceleration:  6/5    threshold:  4", {2, true, {}, {}}},
        {{{}, false, {}, {}}, "acceleration:  1/1    threshold:  4", {{}, false, {}, {}}},
        // Precision back on: the speed the page has.
        {{14, true, {}, {}}, "acceleration:  12/5    threshold:  4", {14, true, {}, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store->ApplyPointer(c.change), "");
        EXPECT_NE(xset().find(c.shown), std::string::npos) << c.shown << "\n" << xset();
        const PointerValues read = store->ReadPointer();
        EXPECT_EQ(read.speed, c.read.speed) << c.shown;
        EXPECT_EQ(read.precision, c.read.precision) << c.shown;
    }

    EXPECT_EQ(store->ApplyKeyRepeat({20.0, 750}), "");
    EXPECT_NE(xset().find("auto repeat delay:  750    repeat rate:  20"), std::string::npos) << xset();
    // Set from outside the store: a 300 ms delay, 40 repeats per second and acceleration 3/2 with
    // threshold 6. The store must read this back as speed 5 whatever the threshold.
    ASSERT_EQ(std::system("xset r rate 300 40 && xset m 3/2 6"), 0);
    const KeyRepeatValues repeat = store->ReadKeyRepeat();
    EXPECT_EQ(repeat.delayMs, 300);
    EXPECT_EQ(repeat.rate, 1000.0 / 25);  // XKB keeps the interval, 25 ms
    EXPECT_EQ(store->ReadPointer().speed, 5);
}

// ---------------------------------------------------------------- the pages' service

QCoreApplication& App()
{
    // The application is made once, on first call; argc and argv are static because
    // QCoreApplication keeps using them for its whole life.
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Processes Qt events in slices of up to 10 ms for at most 5 seconds; the final done() call means
// a condition met in the last slice still counts.
bool PumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A store that records what it was asked, and can hold the worker in a call.
struct RecordingStore : DesktopInputStore {
    // Kept behind a shared pointer so the test can read it after DesktopInputSettings has
    // destroyed the store; mutex guards every member.
    struct Log {
        std::mutex mutex;
        std::vector<std::string> calls;
        std::vector<PointerValues> pointer;
        std::vector<KeyRepeatValues> repeat;
        std::string problem;
        // While false, a pointer change waits (the later ones queue behind it).
        std::condition_variable gate;
        // open is the gate ApplyPointer waits on; entered tells the test that a pointer change has
        // reached the store.
        bool open = true;
        bool entered = false;
    };
    explicit RecordingStore(std::shared_ptr<Log> shared) : log(std::move(shared)) {}
    // Reports KDE with only pointer speed and repeat delay, so the answers carry those two
    // abilities.
    DesktopInputInfo Info() const override { return {DesktopKind::Kde, kAblePointerSpeed | kAbleRepeatDelay}; }
    PointerValues ReadPointer() override
    {
        const std::lock_guard lock(log->mutex);
        log->calls.push_back("read pointer");
        return {7, {}, {}, {}};
    }
    KeyRepeatValues ReadKeyRepeat() override
    {
        const std::lock_guard lock(log->mutex);
        log->calls.push_back("read repeat");
        return {{}, 600};
    }
    std::string ApplyPointer(const PointerValues& values) override
    {
        std::unique_lock lock(log->mutex);
        // Marks entry and wakes the test before waiting, so the test knows the worker is held
        // inside this call; wait releases the mutex, letting the test open the gate.
        log->entered = true;
        log->gate.notify_all();
        log->gate.wait(lock, [this] { return log->open; });
        log->calls.push_back("apply pointer");
        log->pointer.push_back(values);
        // Returns whatever problem text the test put in the log.
        return log->problem;
    }
    std::string ApplyKeyRepeat(const KeyRepeatValues& values) override
    {
        const std::lock_guard lock(log->mutex);
        log->calls.push_back("apply repeat");
        log->repeat.push_back(values);
        return {};
    }
    std::shared_ptr<Log> log;
};

// Worked: the change with speed 2 is held in the store, while {4, precision on} and {6, wheel 3}
// queue behind it. They merge into speed 6, precision on and wheel 3, the newer speed winning. The
// two repeat changes merge into rate 30 with delay 250.
TEST(DesktopInputSettings, ChangesWaitingBehindAnotherAreMergedTheNewestWinning)
{
    App();
    auto log = std::make_shared<RecordingStore::Log>();
    // Closed before the object exists, so the very first pointer change is held.
    log->open = false;
    {
        DesktopInputSettings settings([log] { return std::make_unique<RecordingStore>(log); });
        settings.ApplyPointer({2, {}, {}, {}});
        // The worker holds the first; these wait and become one.
        {
            std::unique_lock lock(log->mutex);
            // Waiting for entered makes sure the first change is already in the store, so only the
            // later ones can merge.
            log->gate.wait(lock, [&] { return log->entered; });
        }
        settings.ApplyPointer({4, true, {}, {}});
        settings.ApplyPointer({6, {}, 3, {}});
        settings.ApplyKeyRepeat({{}, 250});
        settings.ApplyKeyRepeat({30.0, {}});
        {
            const std::lock_guard lock(log->mutex);
            log->open = true;
        }
        // Notified after the lock is released, so the worker can take it at once.
        log->gate.notify_all();
        // Changes asked before the end are made before it ends.
    }
    // Two pointer applies rather than three show that the queued changes became one, and the
    // repeat change comes after them.
    ASSERT_EQ(log->calls, (std::vector<std::string>{"apply pointer", "apply pointer", "apply repeat"}));
    EXPECT_EQ(log->pointer[0].speed, 2);
    EXPECT_EQ(log->pointer[1].speed, 6);
    EXPECT_EQ(log->pointer[1].precision, true);
    EXPECT_EQ(log->pointer[1].wheelLines, 3);
    EXPECT_EQ(log->repeat[0].rate, 30.0);
    EXPECT_EQ(log->repeat[0].delayMs, 250);
}

// Requests of different kinds are answered in the order asked, each signal arriving on the thread
// that owns the object, which is why the test pumps events.
TEST(DesktopInputSettings, AnswersComeBackOnTheObjectsThreadWithWhatTheDesktopIs)
{
    App();
    auto log = std::make_shared<RecordingStore::Log>();
    log->problem = "locked";
    DesktopInputSettings settings([log] { return std::make_unique<RecordingStore>(log); });
    std::vector<std::string> heard;
    const QThread* ui = QThread::currentThread();
    QObject::connect(&settings, &DesktopInputSettings::PointerRead, [&](const DesktopInputInfo& info, const PointerValues& v) {
        EXPECT_EQ(QThread::currentThread(), ui);
        heard.push_back("pointer " + std::to_string(v.speed.value_or(-1)) + " " + std::to_string(info.abilities));
    });
    QObject::connect(&settings, &DesktopInputSettings::KeyRepeatRead, [&](const DesktopInputInfo&, const KeyRepeatValues& v) {
        heard.push_back("repeat " + std::to_string(v.delayMs.value_or(-1)));
    });
    QObject::connect(&settings, &DesktopInputSettings::PointerApplied, [&](const DesktopInputInfo&, const QString& problem) {
        heard.push_back("applied " + problem.toStdString());
    });
    settings.ReadPointer();
    settings.ApplyPointer({8, {}, {}, {}});
    settings.ReadKeyRepeat();
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 3; }));
    // 7 and 600 come from RecordingStore, 65 is the value of kAblePointerSpeed | kAbleRepeatDelay
    // from its Info, and locked is the store's problem text passed through.
    EXPECT_EQ(heard, (std::vector<std::string>{"pointer 7 65", "applied locked", "repeat 600"}));
}

// With a factory that gives no store, reads are answered with DesktopKind::None, no abilities and
// empty values, and a change sends no PointerApplied.
TEST(DesktopInputSettings, WithoutADesktopReadsAnswerNoneAndChangesGoNowhere)
{
    App();
    DesktopInputSettings settings([] { return std::unique_ptr<DesktopInputStore>(); });
    std::optional<DesktopInputInfo> found;
    bool applied = false;
    QObject::connect(&settings, &DesktopInputSettings::PointerRead,
                     [&](const DesktopInputInfo& info, const PointerValues& v) {
                         found = info;
                         EXPECT_FALSE(v.speed || v.precision || v.wheelLines || v.doubleClickMs);
                     });
    // The slot takes no arguments; Qt lets a slot ignore the signal's parameters.
    QObject::connect(&settings, &DesktopInputSettings::PointerApplied, [&] { applied = true; });
    settings.ApplyPointer({8, {}, {}, {}});
    settings.ReadPointer();
    ASSERT_TRUE(PumpUntil([&] { return found.has_value(); }));
    EXPECT_EQ(found->kind, DesktopKind::None);
    EXPECT_EQ(found->abilities, 0u);
    // applied is checked only after the later read has been answered.
    EXPECT_FALSE(applied);
}

} // namespace
