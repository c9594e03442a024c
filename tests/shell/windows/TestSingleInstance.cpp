#include "GuiWait.h"
#include "SingleInstanceChild.h"
#include "TempFolder.h"

#include "shell/windows/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Restores an environment variable at the end of a test.
class SavedVariable {
public:
    explicit SavedVariable(const char* name)
        : m_name(name), m_set(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
    }
    ~SavedVariable() { m_set ? qputenv(m_name, m_value) : qunsetenv(m_name); }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* m_name;
    bool m_set;
    QByteArray m_value;
};

// Each test gets its own runtime folder, so lock and socket are its own.
struct SingleInstanceTest : ::testing::Test {
    TempFolder runtime{"gd-runtime"};
    SavedVariable oldRuntime{"XDG_RUNTIME_DIR"};
    QString name = QStringLiteral("Gaming device");

    SingleInstanceTest() { qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.PathText())); }

    // This test program in a role of SingleInstanceChild; its exit code.
    int RunChild(const char* role)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(SingleInstanceChild::kRoleVariable), QString::fromLatin1(role));
        env.insert(QString::fromLatin1(SingleInstanceChild::kNameVariable), name);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        // The child ends by itself; the limit only keeps a broken one from hanging the suite.
        EXPECT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        return child.exitCode();
    }
};

TEST_F(SingleInstanceTest, SecondObjectKnocksAndTheFirstIsRaised)
{
    SingleInstance first(name);
    ASSERT_TRUE(first.Acquire());
    QSignalSpy raised(&first, &SingleInstance::Raised);

    SingleInstance second(name);
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(SingleInstance::SignalFirst(name));
    GD_WAIT_TRUE(raised.count() == 1);
}

TEST_F(SingleInstanceTest, SecondProcessRaisesTheFirstAndEndsWithZero)
{
    SingleInstance first(name);
    ASSERT_TRUE(first.Acquire());
    QSignalSpy raised(&first, &SingleInstance::Raised);

    EXPECT_EQ(RunChild("second"), 0);
    GD_WAIT_TRUE(raised.count() == 1);
}

TEST_F(SingleInstanceTest, LockOfADeadProcessDoesNotBlockStart)
{
    EXPECT_EQ(RunChild("hold"), 0);
    ASSERT_TRUE(QFile::exists(SingleInstance::LockFilePath(name).value_or(QString())))
        << "the child left its lock behind";

    SingleInstance next(name);
    EXPECT_TRUE(next.Acquire());
    // And it is a working first instance: a knock reaches it.
    QSignalSpy raised(&next, &SingleInstance::Raised);
    EXPECT_TRUE(SingleInstance::SignalFirst(name));
    GD_WAIT_TRUE(raised.count() == 1);
}

TEST_F(SingleInstanceTest, NoKnockArrivesWithoutAFirstInstance)
{
    EXPECT_FALSE(SingleInstance::SignalFirst(name, 200));
    SingleInstance released(name);
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.Acquire());
    }
    EXPECT_TRUE(released.Acquire()) << "an ended instance gives the lock back";
}

// Qt gives no runtime folder: XDG_RUNTIME_DIR is not set, and Qt's own
// stand-in "<temp>/runtime-<user>" is taken (here by a file). The temporary
// folder is one of the test's own.
struct NoRuntimeFolderTest : SingleInstanceTest {
    TempFolder temp{"gd-temp"};
    SavedVariable oldTemp{"TMPDIR"};
    QString tempText = QString::fromStdString(temp.PathText());
    QString privateFolder = tempText + QStringLiteral("/gaming-device-%1").arg(::getuid());
    QString qtStandIn = QStringLiteral("runtime-") + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);

    NoRuntimeFolderTest()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QByteArray::fromStdString(temp.PathText()));
        QFile taken(tempText + u'/' + qtStandIn);
        EXPECT_TRUE(taken.open(QIODevice::WriteOnly));
    }
};

TEST_F(NoRuntimeFolderTest, LockAndSocketGoToAPrivateFolderNamedWithTheUser)
{
    ASSERT_EQ(SingleInstance::RuntimeFolder(), privateFolder);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(privateFolder).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(SingleInstance::LockFilePath(name), privateFolder + QStringLiteral("/Gaming device.lock"));
    EXPECT_EQ(SingleInstance::SocketPath(name), privateFolder + QStringLiteral("/Gaming device.socket"));

    SingleInstance first(name);
    ASSERT_TRUE(first.Acquire());
    QSignalSpy raised(&first, &SingleInstance::Raised);
    EXPECT_EQ(RunChild("second"), 0);
    GD_WAIT_TRUE(raised.count() == 1);
    QStringList expected{qtStandIn, QStringLiteral("gaming-device-%1").arg(::getuid())};
    expected.sort();
    EXPECT_EQ(QDir(tempText).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name), expected)
        << "nothing of the instance lies in the shared temporary folder itself";
}

// Another user got there first: the folder of the lock is a link, someone
// else's, open to others, or no folder. The program neither hands its knock
// to the squatter nor ends without a window: it runs, unguarded.
TEST_F(NoRuntimeFolderTest, AFolderSomeoneElseMadeIsNotUsed)
{
    const QString target = tempText + QStringLiteral("/elsewhere");
    struct Case {
        const char* what;
        std::function<bool()> make;  // false: cannot be made here
    };
    const QByteArray folder = QFile::encodeName(privateFolder);
    auto makeFolder = [&](mode_t mode) {
        return ::mkdir(folder.constData(), 0700) == 0 && ::chmod(folder.constData(), mode) == 0;
    };
    const Case cases[] = {
        {"a link to a private folder",
         [&] {
             return ::mkdir(QFile::encodeName(target).constData(), 0700) == 0 && QFile::link(target, privateFolder);
         }},
        {"a folder open to all", [&] { return makeFolder(0777); }},
        {"a folder others may enter", [&] { return makeFolder(0711); }},
        {"another user's folder",
         [&] {
             // Only root can give a folder away.
             return ::getuid() == 0 && makeFolder(0700) && ::chown(folder.constData(), 65534, 65534) == 0;
         }},
        {"a file",
         [&] {
             QFile file(privateFolder);
             return file.open(QIODevice::WriteOnly);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        std::filesystem::remove_all(privateFolder.toStdString(), ec);
        std::filesystem::remove_all(target.toStdString(), ec);
        if (!c.make()) {
            std::printf("skipped \"%s\": cannot be made by this user\n", c.what);
            continue;
        }
        // The squatter listens where the knock would go, in its folder and in the temporary folder.
        QLocalServer squatter;
        QLocalServer squatterInTemp;
        const bool inFolder = QFileInfo(privateFolder).isDir();
        if (inFolder) {
            ASSERT_TRUE(squatter.listen(privateFolder + QStringLiteral("/Gaming device.socket")));
        }
        ASSERT_TRUE(squatterInTemp.listen(tempText + QStringLiteral("/Gaming device.socket")));

        EXPECT_EQ(SingleInstance::RuntimeFolder(), std::nullopt);
        EXPECT_EQ(SingleInstance::LockFilePath(name), std::nullopt);
        EXPECT_FALSE(SingleInstance::SignalFirst(name, 200));
        EXPECT_EQ(RunChild("second"), 3) << "the second start runs as a first instance";
        {
            SingleInstance instance(name);
            EXPECT_TRUE(instance.Acquire());
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(squatter.hasPendingConnections());
        EXPECT_FALSE(squatterInTemp.hasPendingConnections());
        if (inFolder) {
            EXPECT_FALSE(QFile::exists(privateFolder + QStringLiteral("/Gaming device.lock")));
        }
        squatter.close();
        squatterInTemp.close();
    }
}

} // namespace
