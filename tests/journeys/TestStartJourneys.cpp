#include "JourneyFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/UniqueFd.h"

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Starts of a program that an earlier session configured, under what other
// programs on the desktop do to its files and sockets.
class StartJourney : public JourneyFixture {
protected:
    std::filesystem::path SettingsFile() const
    {
        return DataFolder().parent_path().parent_path() / "config" / "Gaming device" / "settings.json";
    }
    QString ControlSocket() const { return QDir::tempPath() + QStringLiteral("/gd-start-%1.sock").arg(::getpid()); }
    int Sim(const QString& verb)
    {
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + S("/gaming-device-cli"),
                  {S("sim"), verb, S("mouse"), S("--wait"), S("10000"), S("--sim-control"), ControlSocket()});
        if (!cli.waitForFinished(30000))
            return -1;
        return cli.exitCode();
    }
    // A client that connects to the emulator's control socket and says nothing.
    static UniqueFd SilentClient(const QString& path)
    {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::copy_n(name.constData(), std::min<size_t>(name.size(), sizeof(address.sun_path) - 1), address.sun_path);
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            return UniqueFd();
        return fd;
    }
};

struct SettingsCase {
    const char* name;
    // Puts something that never ends where the settings file was.
    void (*replace)(const std::filesystem::path& file);
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class UnendingSettings : public StartJourney, public ::testing::WithParamInterface<SettingsCase> {};

// A settings file that is a pipe nobody writes, or a link to an endless
// device: the window still comes and says so, the program ends normally, the
// profiles are still read and the file is left for the user to look at.
TEST_P(UnendingSettings, TheWindowStillComesAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Quit());
    ASSERT_TRUE(std::filesystem::exists(SettingsFile())) << "the first session keeps its settings";

    std::filesystem::remove(SettingsFile());
    GetParam().replace(SettingsFile());
    ASSERT_NO_FATAL_FAILURE(Start());
    // The user is told, and the file is left for the user to look at.
    EXPECT_TRUE(WaitFor(S("label"), S("The program settings*")).found);
    ASSERT_NO_FATAL_FAILURE(Click(S("push button"), S("OK")));
    ASSERT_NO_FATAL_FAILURE(Click(S("radio button"), S("DPI")));
    ASSERT_NO_FATAL_FAILURE(AskToQuit());
    ASSERT_NO_FATAL_FAILURE(WaitForExit());
    EXPECT_FALSE(SelectedProfile(S("mouse")).isEmpty());
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(SettingsFile())))
        << "the file the program could not read is left as it was";
}

const SettingsCase kSettingsCases[] = {
    {"APipe", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    {"ALinkToAnEndlessDevice",
     [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); }},
};

INSTANTIATE_TEST_SUITE_P(Start, UnendingSettings, ::testing::ValuesIn(kSettingsCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& p) { return std::string(p.param.name); });

// Programs that connect to the emulator's control socket and never speak do
// not keep the next client out: the mouse still goes and comes back, and the
// window follows it.
TEST_F(StartJourney, SilentControlClientsDoNotStopThePlugging)
{
    ASSERT_NO_FATAL_FAILURE(Start({S("--sim-control"), ControlSocket()}));
    WaitFor(S("radio button"), S("DPI"));
    std::vector<UniqueFd> silent;
    for (int i = 0; i < 8; ++i)
        silent.push_back(SilentClient(ControlSocket()));
    ASSERT_TRUE(silent.back().Valid());

    ASSERT_EQ(Sim(S("unplug")), 0);
    WaitGone(S("radio button"), S("DPI"));
    ASSERT_EQ(Sim(S("plug")), 0);
    WaitFor(S("radio button"), S("DPI"));
    silent.clear();
    ASSERT_NO_FATAL_FAILURE(Quit());
}

} // namespace
