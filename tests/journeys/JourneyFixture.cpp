/*
 * Runs the desktop program end to end for tests. SetUp checks the tools, builds a private desktop,
 * points the XDG folders and HOME into the test's temporary root and starts one AT-SPI probe
 * process. Start launches the program on the emulator state file and polls the probe until a
 * showing window appears. Lookups turn a Query into a JSON request line for the probe and parse
 * its one-line reply into an Accessible. Actions find an object's rectangle that way, then send
 * real X events through xdotool. Reading back goes through the command-line tool on the same state
 * file and through the profile JSON files in the data folder.
 */
#include "JourneyFixture.h"

#include "ChildProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Bounds both the program's waitForStarted and the poll for its first showing window in Start.
constexpr int kStartLimitMs = 30000;
// An end under the sanitizers on a loaded machine: the accessibility bridge's
// goodbye to a slow bus alone may wait its 25 s call limit.
constexpr int kExitLimitMs = 60000;
// Bounds the probe's own start and each single answer in AtSpiProbe::Ask.
constexpr int kProbeLimitMs = 20000;
// Each xdotool run and each command-line call must finish within this.
constexpr int kCommandLimitMs = 30000;

// The program and command-line binaries are taken from beside the test binary, not from the PATH.
QString BinFile(const char* name) { return QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(name); }

QString Text(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The Debian python, which has pyatspi (the one on the PATH may be another).
constexpr const char* kPython = "/usr/bin/python3";

} // namespace

// The AT-SPI reader: one python process for the whole test, a JSON line each way.
class AtSpiProbe {
public:
    bool Start(const QString& script)
    {
        // Separate channels keep diagnostics on stderr out of the reply lines on stdout; stderr is
        // read only when no answer comes.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QString::fromLatin1(kPython), {script, QStringLiteral("Gaming device")});
        return m_process.waitForStarted(kProbeLimitMs);
    }
    // Closing stdin ends the script's input; kill follows only if it has not ended within 3 s, and
    // the second wait lets the killed process be reaped before m_process goes away.
    ~AtSpiProbe()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }

    // Sends one compact JSON line and waits for one full line back. The loop leaves when a line is
    // buffered, the limit passes, the process stops or waitForReadyRead times out; a partial line
    // keeps it waiting. Without a line it returns an object with "error", which FromJson turns
    // into found false.
    QJsonObject Ask(const QJsonObject& request)
    {
        m_process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        QDeadlineTimer limit(kProbeLimitMs);
        while (!m_process.canReadLine()) {
            if (limit.hasExpired() || m_process.state() != QProcess::Running
                || !m_process.waitForReadyRead(static_cast<int>(limit.remainingTime())))
                break;
        }
        if (!m_process.canReadLine())
            return {{QStringLiteral("error"), QStringLiteral("the probe did not answer: ")
                                                  + QString::fromLocal8Bit(m_process.readAllStandardError())}};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

private:
    QProcess m_process;
};

namespace {

// "found" defaults to true when absent, so the items of a "windows" or "list" reply count as
// found, while any "error" key forces false. Missing coordinates read as 0, giving an empty rect
// that Click rejects. value stays empty unless the key is present, so an absent value is not taken
// as 0.
Accessible FromJson(const QJsonObject& o)
{
    Accessible a;
    a.found = o.value(QStringLiteral("found")).toBool(true) && !o.contains(QStringLiteral("error"));
    a.name = o.value(QStringLiteral("name")).toString();
    a.role = o.value(QStringLiteral("role")).toString();
    a.description = o.value(QStringLiteral("description")).toString();
    a.text = o.value(QStringLiteral("text")).toString();
    for (const QJsonValue& s : o.value(QStringLiteral("states")).toArray())
        a.states << s.toString();
    a.rect = QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                   o.value(QStringLiteral("w")).toInt(), o.value(QStringLiteral("h")).toInt());
    if (o.contains(QStringLiteral("value")))
        a.value = o.value(QStringLiteral("value")).toDouble();
    return a;
}

} // namespace

// Builds the failure text; role "push button", name "Save", nth 2 gives push button "Save" #2.
// Null name or label are left out, but an empty non-null one is still quoted; nth 0 is omitted.
QString JourneyFixture::Describe(const Query& query)
{
    QString text = query.role;
    if (!query.name.isNull())
        text += QStringLiteral(" \"%1\"").arg(query.name);
    if (!query.label.isNull())
        text += QStringLiteral(" labelled \"%1\"").arg(query.label);
    if (query.nth)
        text += QStringLiteral(" #%1").arg(query.nth);
    return text;
}

JourneyFixture::JourneyFixture() = default;
JourneyFixture::~JourneyFixture() = default;

// A missing tool skips the test rather than failing it; GTEST_SKIP also returns from SetUp.
void JourneyFixture::SetUp()
{
    for (const char* tool : {"Xvfb", "dbus-daemon", "xdotool", kPython, "/usr/libexec/at-spi-bus-launcher"}) {
        if (!ChildProcess::Available(tool))
            GTEST_SKIP() << tool << " is missing (scripts/install-deps.sh installs it)";
    }
    // An assertion here ends SetUp, and the framework then skips the test body.
    m_desktop = std::make_unique<PrivateDesktop>("1600x1000x24");
    ASSERT_TRUE(m_desktop->Problem().empty()) << m_desktop->Problem();

    // The program's folders: nothing of the user's own is read or written.
    const std::filesystem::path run = m_root / "run";
    // The runtime folder is made owner-only, as the XDG base directory rules ask of it. These
    // variables are set in the test process itself, so every QProcess started later inherits them.
    std::filesystem::create_directories(run);
    ::chmod(run.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    ::setenv("HOME", (m_root / "home").c_str(), 1);
    // Qt serves its accessible tree on the accessibility bus even when no
    // screen reader has asked the desktop to turn it on.
    ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    ::setenv("QT_ACCESSIBILITY", "1", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("GAMING_DEVICE_DEBUG");

    // Started after the environment above is set, so the python process inherits it.
    m_probe = std::make_unique<AtSpiProbe>();
    // The script lives in the source tree, which is found only through this variable.
    const char* source = std::getenv("GD_SOURCE_DIR");
    ASSERT_TRUE(source) << "GD_SOURCE_DIR is not set";
    ASSERT_TRUE(m_probe->Start(QString::fromLocal8Bit(source) + QStringLiteral("/tests/journeys/atspi_probe.py")));
}

void JourneyFixture::TearDown()
{
    // GD_JOURNEY_SHOTS=DIR keeps the screen of a failed journey (ImageMagick's import).
    if (const char* shots = std::getenv("GD_JOURNEY_SHOTS"); shots && HasFailure() && m_program) {
        // Parameterized test names contain '/', which would otherwise make the screenshot path
        // point into subfolders.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QString name = QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
        name.replace(u'/', u'_');
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                      QString::fromLocal8Bit(shots) + u'/' + name + QStringLiteral(".png")});
    }
    // terminate first, then kill after 5 s; the second wait reaps the process.
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->terminate();
        if (!m_program->waitForFinished(5000))
            m_program->kill();
        m_program->waitForFinished(5000);
    }
    // Printed after the program has stopped, so its log is complete; Output reads the log of the
    // last run.
    if (HasFailure() && m_program)
        std::cerr << "the program's output (run " << m_runs << "):\n" << Output().toStdString() << "\n";
    // Released in the reverse order of creation.
    m_program.reset();
    m_probe.reset();
    m_desktop.reset();
}

// Assertions here return only from Start, so callers that must stop on failure wrap it in
// ASSERT_NO_FATAL_FAILURE. m_runs rises first, so runs log to run-1.log, run-2.log and so on.
void JourneyFixture::Start(const QStringList& extra)
{
    ASSERT_FALSE(Running()) << "the program runs already";
    ++m_runs;
    m_program = std::make_unique<QProcess>();
    // Merged channels with an output file send stdout and stderr into that one log.
    m_program->setProcessChannelMode(QProcess::MergedChannels);
    m_program->setStandardOutputFile(Text(m_root / QStringLiteral("run-%1.log").arg(m_runs).toStdString()));
    QStringList args{QStringLiteral("--simulate"), m_products, QStringLiteral("--sim-state"), Text(StateFile()),
                     QStringLiteral("--trace")};
    args += extra;
    m_program->start(BinFile("gaming-device"), args);
    ASSERT_TRUE(m_program->waitForStarted(kStartLimitMs));
    // Each poll sends a fresh "windows" request; any window with the "showing" state is enough.
    const bool shown = WaitUntil(
        [this] {
            const QJsonObject reply = m_probe->Ask({{QStringLiteral("op"), QStringLiteral("windows")}});
            for (const QJsonValue& w : reply.value(QStringLiteral("items")).toArray()) {
                if (FromJson(w.toObject()).Has("showing"))
                    return true;
            }
            return false;
        },
        kStartLimitMs);
    ASSERT_TRUE(shown) << "no window of the program on the accessibility bus\n" << Output().toStdString();
}

bool JourneyFixture::Running() const { return m_program && m_program->state() != QProcess::NotRunning; }

void JourneyFixture::AskToQuit()
{
    // A pop-up menu is not in the accessible tree (Qt leaves pop-ups out of the
    // application's windows); its keys reach it: Up from the top wraps to the
    // last item, "Exit".
    ASSERT_NO_FATAL_FAILURE(Click(QStringLiteral("push button"), QStringLiteral("Menu")));
    // xdotool gets two keys from this string, "Up" then "Return".
    ASSERT_NO_FATAL_FAILURE(Key(QStringLiteral("Up Return")));
}

void JourneyFixture::Quit()
{
    ASSERT_NO_FATAL_FAILURE(AskToQuit());
    ASSERT_NO_FATAL_FAILURE(WaitForExit());
}

// EXPECT rather than ASSERT on status and code, so both are reported when both are wrong.
void JourneyFixture::WaitForExit()
{
    ASSERT_TRUE(m_program);
    // waitForFinished is false for a program that ended already.
    ASSERT_TRUE(!Running() || m_program->waitForFinished(kExitLimitMs))
        << "the program did not end\n" << Output().toStdString();
    EXPECT_EQ(m_program->exitStatus(), QProcess::NormalExit) << Output().toStdString();
    EXPECT_EQ(m_program->exitCode(), 0) << Output().toStdString();
}

// nth is always sent, even 0. role is left out when empty, while name and label are left out only
// when null, so an empty non-null name is sent as "".
Accessible JourneyFixture::Ask(const Query& query)
{
    QJsonObject request{{QStringLiteral("op"), QStringLiteral("find")}, {QStringLiteral("nth"), query.nth}};
    if (!query.role.isEmpty())
        request.insert(QStringLiteral("role"), query.role);
    if (!query.name.isNull())
        request.insert(QStringLiteral("name"), query.name);
    if (!query.label.isNull())
        request.insert(QStringLiteral("label"), query.label);
    return FromJson(m_probe->Ask(request));
}

Accessible JourneyFixture::Find(const QString& role, const QString& name, int nth)
{
    return Ask({role, name, {}, nth});
}

Accessible JourneyFixture::FindLabelled(const QString& role, const QString& label)
{
    return Ask({role, {}, label, 0});
}

// A reply without "items", such as an error, yields an empty vector.
std::vector<Accessible> JourneyFixture::List(const QString& role)
{
    std::vector<Accessible> items;
    const QJsonObject reply = m_probe->Ask({{QStringLiteral("op"), QStringLiteral("list")}, {QStringLiteral("role"), role}});
    for (const QJsonValue& item : reply.value(QStringLiteral("items")).toArray())
        items.push_back(FromJson(item.toObject()));
    return items;
}

// Polls with WaitUntil's default 15 s limit. seen keeps the last answer even on timeout; the
// expectation checks only that the object was found, and whether ready held is left to the caller.
Accessible JourneyFixture::WaitFor(const Query& query, const std::function<bool(const Accessible&)>& ready)
{
    Accessible seen;
    WaitUntil([&] {
        seen = Ask(query);
        return seen.found && (!ready || ready(seen));
    });
    EXPECT_TRUE(seen.found) << Describe(query).toStdString() << " does not show";
    return seen;
}

Accessible JourneyFixture::WaitFor(const QString& role, const QString& name,
                                   const std::function<bool(const Accessible&)>& ready, int nth)
{
    return WaitFor(Query{role, name, {}, nth}, ready);
}

// Passes once a lookup comes back not found, which includes an error reply from the probe.
void JourneyFixture::WaitGone(const QString& role, const QString& name)
{
    EXPECT_TRUE(WaitUntil([&] { return !Find(role, name).found; })) << Describe(Query{role, name, {}, 0}).toStdString()
                                                                    << " still shows";
}

// Waits until the object shows enabled, then clicks its rectangle's centre; an empty rectangle
// fails the test instead of clicking at the origin.
void JourneyFixture::Click(const Query& query)
{
    const Accessible target = WaitFor(query, [](const Accessible& a) { return a.Enabled(); });
    ASSERT_TRUE(target.found && target.Enabled()) << Describe(query).toStdString() << " cannot be clicked";
    ASSERT_FALSE(target.rect.isEmpty()) << Describe(query).toStdString() << " has no extent";
    ClickAt(target.rect.center());
}

void JourneyFixture::Click(const QString& role, const QString& name, int nth) { Click(Query{role, name, {}, nth}); }

void JourneyFixture::ClickLabelled(const QString& role, const QString& label) { Click(Query{role, {}, label, 0}); }

// The short sleep between move and press gives the pointer move time to arrive before the click.
void JourneyFixture::ClickAt(const QPoint& point)
{
    Xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("click"), QStringLiteral("1")});
}

// Opens the combo, clicks the list item, then waits until the combo's name becomes that item to
// show the choice took.
void JourneyFixture::Choose(const Query& combo, const QString& item)
{
    ASSERT_NO_FATAL_FAILURE(Click(combo));
    ASSERT_NO_FATAL_FAILURE(Click(QStringLiteral("list item"), item));
    // A combo box is named by the item it shows.
    Query shown = combo;
    shown.name = item;
    WaitFor(shown, {});
}

void JourneyFixture::Choose(const QString& combo, const QString& item)
{
    Choose(Query{QStringLiteral("combo box"), combo, {}, 0}, item);
}

void JourneyFixture::ChooseLabelled(const QString& label, const QString& item)
{
    Choose(Query{QStringLiteral("combo box"), {}, label, 0}, item);
}

// One xdotool call presses, moves in 12 steps 20 ms apart, and releases. From (100,100) to
// (220,160), step 1 is (100,100) + (120,60)*1/12 = (110,105), and step 12 lands exactly on
// (220,160). Multiplying before dividing keeps rounding from building up.
void JourneyFixture::Drag(const QPoint& from, const QPoint& to)
{
    QStringList args{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")};
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint p = from + (to - from) * i / kSteps;
        args << QStringLiteral("sleep") << QStringLiteral("0.02") << QStringLiteral("mousemove") << QString::number(p.x())
             << QString::number(p.y());
    }
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    Xdotool(args);
}

// Keys split on spaces with empty parts dropped, so "Up Return" is two presses 60 ms apart.
void JourneyFixture::Key(const QString& keys)
{
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    args += keys.split(u' ', Qt::SkipEmptyParts);
    Xdotool(args);
}

// The text goes as one argument, so its spaces are typed too.
void JourneyFixture::Type(const QString& text)
{
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

// Assertion failures return only from this helper. The 150 ms pause after each command gives the
// program time to take the events before the next lookup.
void JourneyFixture::Xdotool(const QStringList& args)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(tool.waitForFinished(kCommandLimitMs));
    ASSERT_EQ(tool.exitCode(), 0) << "xdotool " << args.join(u' ').toStdString() << ": "
                                  << tool.readAll().toStdString();
    // Let the program take the events before the next look.
    QThread::msleep(150);
}

// Uses the same --simulate products and --sim-state file as Start, without --trace. Only stdout is
// returned; stderr appears only in a failure message.
QString JourneyFixture::Cli(const QStringList& args)
{
    EXPECT_FALSE(Running()) << "the command line shares the state file only with a program that has ended";
    QProcess cli;
    cli.setProcessChannelMode(QProcess::SeparateChannels);
    cli.start(BinFile("gaming-device-cli"),
              QStringList{QStringLiteral("--simulate"), m_products, QStringLiteral("--sim-state"), Text(StateFile())}
                  + args);
    EXPECT_TRUE(cli.waitForFinished(kCommandLimitMs));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_EQ(cli.exitCode(), 0) << "gaming-device-cli " << args.join(u' ').toStdString() << "\n"
                                 << out.toStdString() << cli.readAllStandardError().toStdString();
    return out;
}

// Takes the first line starting with "data " and decodes its hex; "data 0a1b" gives the two bytes
// 0x0a and 0x1b. No such line adds a failure and returns an empty array.
QByteArray JourneyFixture::DeviceRead(const QString& target, const QStringList& command)
{
    const QString out = Cli(QStringList{QStringLiteral("raw"), target} + command);
    for (const QString& line : out.split(u'\n')) {
        if (line.startsWith(QLatin1String("data ")))
            return QByteArray::fromHex(line.mid(5).toLatin1());
    }
    ADD_FAILURE() << "no data from " << command.join(u' ').toStdString() << ":\n" << out.toStdString();
    return {};
}

// The table holds three bytes per key. Key 2 reads bytes 6 to 8, and bytes 01 02 03 give 0x010203.
// A negative key or a short table adds a failure and returns 0.
uint32_t JourneyFixture::DeviceKey(const QString& target, int key)
{
    const QByteArray table = DeviceRead(target, {QStringLiteral("CMD_READ_KEYMAP")});
    const int at = key * 3;
    if (key < 0 || at + 3 > table.size()) {
        ADD_FAILURE() << "no key " << key << " in the key table of " << target.toStdString();
        return 0;
    }
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(table[at + i])); };
    return byte(0) << 16 | byte(1) << 8 | byte(2);
}

// Lies under the XDG_DATA_HOME that SetUp set.
std::filesystem::path JourneyFixture::DataFolder() const { return m_root / "data" / "Gaming device"; }

namespace {

// A missing or unreadable file, or one that is not a JSON object, gives an empty object.
QJsonObject ReadObject(const std::filesystem::path& file)
{
    QFile f(Text(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The folder of a kind as the program names it.
std::string KindFolder(const QString& kind)
{
    if (kind == QLatin1String("mousepad"))
        return "MousePad";
    if (kind == QLatin1String("headset"))
        return "HD";
    return kind.toStdString();
}

} // namespace

// selected gets -1 when the file or its "profileselect" key is missing; the names come back in the
// list's stored order.
std::vector<QString> JourneyFixture::ProfileNames(const QString& kind, int* selected)
{
    const QJsonObject list = ReadObject(DataFolder() / KindFolder(kind) / "ProfileList.ini");
    if (selected)
        *selected = list.value(QStringLiteral("profileselect")).toInt(-1);
    std::vector<QString> names;
    for (const QJsonValue& entry : list.value(QStringLiteral("profilelist")).toArray())
        names.push_back(entry.toObject().value(QStringLiteral("profilename")).toString());
    return names;
}

// The selected index picks an entry whose "profileUUID" names the profile file, UUID plus ".Json".
// An index outside the list adds a failure and returns an empty object.
QJsonObject JourneyFixture::SelectedProfile(const QString& kind)
{
    const std::filesystem::path folder = DataFolder() / KindFolder(kind);
    const QJsonObject list = ReadObject(folder / "ProfileList.ini");
    const QJsonArray entries = list.value(QStringLiteral("profilelist")).toArray();
    const int selected = list.value(QStringLiteral("profileselect")).toInt(-1);
    if (selected < 0 || selected >= entries.size()) {
        ADD_FAILURE() << "no selected profile of " << kind.toStdString();
        return {};
    }
    const QString uuid = entries.at(selected).toObject().value(QStringLiteral("profileUUID")).toString();
    return ReadObject(folder / (uuid.toStdString() + ".Json"));
}

// Before the first Start m_runs is 0, no run-0.log exists, and the result is empty.
QString JourneyFixture::Output() const
{
    QFile log(Text(m_root / QStringLiteral("run-%1.log").arg(m_runs).toStdString()));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The condition is checked before the deadline, so a condition that already holds returns at once.
// After the last 100 ms sleep it is checked once more before the call gives up; a 15000 ms limit
// allows about 150 tries, plus the time each check takes.
bool JourneyFixture::WaitUntil(const std::function<bool()>& condition, int limitMs)
{
    QDeadlineTimer limit(limitMs);
    while (!condition()) {
        if (limit.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}
