#include "GuiWait.h"
#include "SingleInstanceChild.h"
#include "TempFolder.h"

#include "shell/windows/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets its own runtime folder, so lock and socket are its own.
struct SingleInstanceTest : ::testing::Test {
    TempFolder runtime{"gd-runtime"};
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    QString name = QStringLiteral("Gaming device");

    SingleInstanceTest() { qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.PathText())); }
    ~SingleInstanceTest() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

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
    ASSERT_TRUE(QFile::exists(SingleInstance::LockFilePath(name))) << "the child left its lock behind";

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

} // namespace
