#include "TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int kLimitMs = 20000;

// The instance message's debug text: the first discovery report, and every
// knock of a second instance.
int RaiseCount(const QByteArray& output) { return static_cast<int>(output.count(QByteArray("软件标示"))); }

TEST(GamingDeviceProcess, ASecondInstanceRaisesTheFirstAndEndsAndAStopSignalSavesTheEmulator)
{
    TempFolder folder("gd-process");
    const QString root = QString::fromStdString(folder.PathText());
    QDir(root).mkpath(QStringLiteral("run"));
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/gaming-device");
    const QString state = root + QStringLiteral("/devices.state");
    const QStringList arguments = {QStringLiteral("--simulate"), QStringLiteral("mouse"), QStringLiteral("--sim-state"),
                                   state, QStringLiteral("--trace")};

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, arguments);
    ASSERT_TRUE(first.waitForStarted(kLimitMs));
    QByteArray output;
    auto read = [&] {
        output += first.readAllStandardError();
        return RaiseCount(output);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return read() >= 1; }, kLimitMs)) << output.toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, arguments);
    ASSERT_TRUE(second.waitForFinished(kLimitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return read() >= 2; }, kLimitMs)) << output.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    // Read on while it ends: its debug texts must not fill the pipe.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            read();
            return first.state() == QProcess::NotRunning;
        },
        kLimitMs));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(state.toStdString()));
}

} // namespace
