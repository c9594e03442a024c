/*
 * Runs the built gaming-device program as a child process and checks its output, its exit codes
 * and the files it leaves behind. OwnFolders gives every run its own runtime, configuration and
 * data folders under a temporary root, plus the offscreen platform, so runs neither touch the
 * user's files nor need a screen. The tests cover answers given without a display, a screenshot
 * tour in two languages, a second instance raising the first, and start-up over a damaged or
 * non-file emulator state and settings file. While a child runs, the tests poll it with
 * QTest::qWaitFor and keep draining its standard error.
 */
#include "NotAFile.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// The limit for each wait on a child process, in milliseconds; the tour gets six times as long,
// 120 s.
constexpr int kLimitMs = 20000;

// The instance message's debug text: the first discovery report, and every
// knock of a second instance.
int RaiseCount(const QByteArray& output) { return static_cast<int>(output.count(QByteArray("软件标示"))); }

// The program is expected to sit next to the test binary.
QString Program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/gaming-device"); }

// The program's environment with its own runtime, configuration and data folders below root.
QProcessEnvironment OwnFolders(const QString& root)
{
    // The runtime folder is made readable, writable and searchable by its owner only.
    QDir(root).mkpath(QStringLiteral("run"));
    QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    return env;
}

TEST(GamingDeviceProcess, WithoutADisplayHelpAndBadOptionsAnswerAndAStartSaysWhyItCannot)
{
    TempFolder folder("gd-nodisplay");
    QProcessEnvironment env = OwnFolders(QString::fromStdString(folder.PathText()));
    // With no platform and no display variables the program cannot open a window, so only the
    // paths that need no window can succeed.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
    };
    // The expected exit codes are 0 for help, 2 for an option or a --sim-fault spec that is
    // rejected, and 1 when a start finds no display. The bad fault command is expected to give 2
    // even though there is no display.
    for (const Case& c : {Case{{"--help"}, 0, "usage: gaming-device"}, Case{{"--bogus"}, 2, "unknown option --bogus"},
                          Case{{"--demo"}, 1, "no display to show the window on"},
                          Case{{"--demo", "--sim-fault", "CMD_NOPE:1:none"}, 2, "\"CMD_NOPE\" is not a device command"},
                          Case{{"--simulate", "mouse", "--screenshots", "shots"}, 1, "no display"}}) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(Program(), c.args);
        ASSERT_TRUE(process.waitForFinished(kLimitMs)) << c.args.join(' ').toStdString();
        // Both streams are joined because the expected text may appear on either one.
        const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.args.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.args.join(' ').toStdString() << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(c.says)) << output.toStdString();
    }
}

TEST(GamingDeviceProcess, TheScreenTourWritesEveryPageAndWindowInEveryLanguage)
{
    TempFolder folder("gd-tour");
    const QString root = QString::fromStdString(folder.PathText());
    const QString shots = root + QStringLiteral("/shots");
    QProcess tour;
    tour.setProcessEnvironment(OwnFolders(root));
    tour.start(Program(), {QStringLiteral("--simulate"), QStringLiteral("mouse,mouse-receiver,headset"),
                           QStringLiteral("--screenshots"), shots});
    ASSERT_TRUE(tour.waitForFinished(6 * kLimitMs));
    const QString errors = QString::fromLocal8Bit(tour.readAllStandardError());
    ASSERT_EQ(tour.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    ASSERT_EQ(tour.exitCode(), 0) << errors.toStdString();

    std::set<QString> names;
    // Each non-empty stdout line is the path of one written image, and that image must lie in the
    // shots folder.
    for (const QString& line : QString::fromLocal8Bit(tour.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QFileInfo file(line);
        EXPECT_EQ(file.absolutePath(), QDir(shots).absolutePath()) << line.toStdString();
        const QImage image(line);
        ASSERT_FALSE(image.isNull()) << line.toStdString();
        // Something was drawn: more than a few colours.
        std::set<QRgb> colours;
        // Sampling every second pixel in both directions covers a quarter of the image, which is
        // enough to tell a drawn page from a blank one.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8U) << line.toStdString();
        // "en-03-settings.png" -> "en-settings"
        const QString base = file.completeBaseName();
        // The middle field is dropped, so "cn-12-headset-surround" becomes "cn-headset-surround"
        // and the sequence number does not matter.
        names.insert(base.section(u'-', 0, 0) + u'-' + base.section(u'-', 2));
    }
    // Every product's page (a function tab each that shows something) and every window, in both languages.
    for (const char* language : {"en", "cn"}) {
        for (const char* product : {"mouse", "headset"}) {
            // A product's page may appear under several names, so one name starting with the
            // prefix is enough.
            const QString prefix = QString::fromLatin1(language) + u'-' + QString::fromLatin1(product);
            EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const QString& name) { return name.startsWith(prefix); }))
                << prefix.toStdString();
        }
        // Each function tab under the name it shows.
        for (const char* what : {"settings", "about", "message", "skin", "tray-menu", "mouse-system", "mouse-recoil",
                                 "headset-equaliser", "headset-voice-changer", "headset-surround"}) {
            const QString name = QString::fromLatin1(language) + u'-' + QString::fromLatin1(what);
            // names is a set, so this check only asks whether the window was shot in that
            // language.
            EXPECT_EQ(names.count(name), 1U) << name.toStdString();
        }
    }
}

TEST(GamingDeviceProcess, ASecondInstanceRaisesTheFirstAndEndsAndAStopSignalSavesTheEmulator)
{
    TempFolder folder("gd-process");
    const QString root = QString::fromStdString(folder.PathText());
    const QProcessEnvironment env = OwnFolders(root);
    const QString program = Program();
    // The emulator's memories are saved to this file; the test does not create it beforehand.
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
    // The first marker shows that the first instance is up before the second one starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read() >= 1; }, kLimitMs)) << output.toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, arguments);
    // The second instance must end on its own, with code 0, after knocking.
    ASSERT_TRUE(second.waitForFinished(kLimitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // A second marker in the first instance's output is the knock from the second instance.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read() >= 2; }, kLimitMs)) << output.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // On Unix, terminate sends SIGTERM. The program is expected to save the emulator state and
    // exit with code 0.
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

// A damaged emulator state does not stop the program: it is kept aside, the
// products start with fresh memories, and a good state is saved at the end.
TEST(GamingDeviceProcess, ADamagedEmulatorStateIsKeptAsideAndTheProgramStarts)
{
    TempFolder folder("gd-process");
    const QString root = QString::fromStdString(folder.PathText());
    const QString state = root + QStringLiteral("/devices.state");
    {
        // The file sits in its own scope so it is closed, and its bytes written, before the
        // program starts.
        QFile damaged(state);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // The JSON is cut off in the middle of a key, so it cannot be parsed.
        damaged.write("{ \"version\": 1, \"memories\": { \"mouse\": { \"par");
    }
    QProcess program;
    program.setProcessEnvironment(OwnFolders(root));
    program.start(Program(), {QStringLiteral("--simulate"), QStringLiteral("mouse"), QStringLiteral("--sim-state"), state,
                              QStringLiteral("--trace")});
    ASSERT_TRUE(program.waitForStarted(kLimitMs));
    QByteArray output;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            output += program.readAllStandardError();
            // The wait also stops on an early exit, so a failed start fails at the next assertion
            // with the output shown, instead of timing out.
            return RaiseCount(output) >= 1 || program.state() == QProcess::NotRunning;
        },
        kLimitMs));
    ASSERT_EQ(program.state(), QProcess::Running) << output.toStdString();
    // The damaged bytes must be kept in a file with the .damaged-1 suffix.
    QFile kept(state + QStringLiteral(".damaged-1"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("{ \"version\": 1, \"memories\""));

    program.terminate();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            output += program.readAllStandardError();
            return program.state() == QProcess::NotRunning;
        },
        kLimitMs));
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    QFile saved(state);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // After a normal stop, a good state is written at the original path.
    EXPECT_TRUE(saved.readAll().contains("\"memories\""));
}

// A pipe, a link to /dev/zero, a huge file or a folder where the settings and
// the emulator's state are kept: the program still starts (the state is kept
// aside, the settings are left alone) and ends normally.
TEST(GamingDeviceProcess, SettingsAndAnEmulatorStateThatAreNotFilesDoNotStopTheStartAndAreKept)
{
    // Each kind runs in its own temporary folder, so files one case set aside never meet the next
    // case.
    for (size_t i = 0; i < std::size(kNotAFileCases); ++i) {
        const NotAFileCase& c = kNotAFileCases[i];
        SCOPED_TRACE(c.what);
        TempFolder folder("gd-process");
        // This is the settings location under the config folder that OwnFolders sets, replaced
        // here by the case's kind of non-file.
        const std::filesystem::path settings = folder / "config" / "Gaming device" / "settings.json";
        const std::filesystem::path state = folder / "devices.state";
        std::filesystem::create_directories(settings.parent_path());
        // 64 << 20 is 67,108,864 bytes (64 MiB), the size passed to both targets.
        ASSERT_NO_FATAL_FAILURE(MakeNotAFile(settings, c.kind, 64 << 20));
        ASSERT_NO_FATAL_FAILURE(MakeNotAFile(state, c.kind, 64 << 20));
        // WhatIsAt describes what is at a path. After the run, the test compares these
        // descriptions to see whether the settings were left alone and whether the old state
        // reached its .damaged-1 name unchanged.
        const std::string settingsBefore = WhatIsAt(settings);
        const std::string stateBefore = WhatIsAt(state);

        QProcess program;
        program.setProcessEnvironment(OwnFolders(QString::fromStdString(folder.PathText())));
        program.start(Program(), {QStringLiteral("--simulate"), QStringLiteral("mouse"), QStringLiteral("--sim-state"),
                                  QString::fromStdString(state.string()), QStringLiteral("--trace")});
        ASSERT_TRUE(program.waitForStarted(kLimitMs));
        QByteArray output;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                output += program.readAllStandardError();
                return RaiseCount(output) >= 1 || program.state() == QProcess::NotRunning;
            },
            kLimitMs))
            << output.toStdString();
        ASSERT_EQ(program.state(), QProcess::Running) << output.toStdString();
        program.terminate();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                output += program.readAllStandardError();
                return program.state() == QProcess::NotRunning;
            },
            kLimitMs));
        EXPECT_EQ(program.exitCode(), 0) << output.toStdString();

        // A missing path has nothing to set aside, so for it only the final save is checked.
        if (c.kind != NotAFile::Missing) {
            EXPECT_EQ(WhatIsAt(settings), settingsBefore);
            EXPECT_EQ(WhatIsAt(state.string() + ".damaged-1"), stateBefore);
        }
        // Whatever was at the state path before, a regular file must be there after the stop.
        EXPECT_TRUE(WhatIsAt(state).starts_with("file of")) << "the emulator's state is saved at the end";
    }
}

} // namespace
