/*
 * Parses the options, then checks for a display and for another running instance before any Qt
 * window exists. It starts the HID backend, simulated or real, and then sets up the skin, theme,
 * identity and Qt translations. Next it builds the main window and its helpers and runs the event
 * loop. The window lives in an inner scope, so it and everything parented to it are gone before
 * the backend's violation report and Finish. Bad options and a backend that cannot start end with
 * 2. A missing display, a second instance given --screenshots, and an unbuildable window end with
 * 1.
 */
#include "devices/discovery/DeviceManager.h"
#include "platform/DebugLog.h"
#include "platform/ProgramFiles.h"
#include "profiles/DataFolders.h"
#include "shell/AppOptions.h"
#include "shell/DisplayCheck.h"
#include "shell/MainWnd.h"
#include "shell/QuitOnSignal.h"
#include "shell/ShellControls.h"
#include "shell/app/IdleHeapTrim.h"
#include "shell/app/ProgramIdentity.h"
#include "shell/app/QtTranslations.h"
#include "shell/bench/BenchHooks.h"
#include "shell/tours/ScreenTour.h"
#include "shell/windows/FileNoticeBox.h"
#include "shell/windows/FontLoader.h"
#include "shell/windows/MsgWnd.h"
#include "shell/windows/SingleInstance.h"
#include "sim/HidBackendChoice.h"
#include "sim/SimHidBackend.h"
#include "ui/BoundedRead.h"
#include "ui/SkinContext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <set>

namespace {

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The skin's style sheet for the whole application, when the skin has one;
// it names its images "skin:...".
void ApplyTheme(QApplication& app, const QString& skinFolder)
{
    // The "skin" search path lets the sheet name an image as "skin:name.png", resolved to that
    // file in skinFolder.
    QDir::addSearchPath(QStringLiteral("skin"), skinFolder);
    constexpr qint64 kMaxThemeBytes = 1024 * 1024;
    // When ReadAtMost gives nothing, no style sheet is set and Qt's default style stays.
    if (const auto theme = ReadAtMost(QDir(skinFolder).filePath(QStringLiteral("theme.qss")), kMaxThemeBytes))
        app.setStyleSheet(QString::fromUtf8(*theme));
}

// The device pages the emulated products make: a receiver shares its cable
// product's page. 0 on the real devices.
int EmulatedPages(HidBackendChoice& backend)
{
    SimHidBackend* sim = backend.Simulator();
    if (!sim)
        return 0;
    // Counting families in a set makes two plugged kinds of one family count as one page: for
    // example, a receiver and its cable product.
    std::set<SimMemoryFamily> families;
    for (SimProductKind kind : kAllSimProductKinds)
        if (sim->IsPlugged(kind))
            families.insert(SimKindFamily(kind));
    return static_cast<int>(families.size());
}

} // namespace

int main(int argc, char** argv)
{
    // The command line first: --help and a bad option need no display.
    QStringList arguments;
    // argv[0] is skipped, and each argument is decoded in the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto options = AppOptions::Parse(arguments, &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", qPrintable(error), qPrintable(AppOptions::Usage()));
        return 2;
    }
    if (options->help) {
        std::fputs(qPrintable(AppOptions::Usage()), stdout);
        return 0;
    }
    // Qt would abort without a display; say why in words instead.
    if (const QString problem = DisplayCheck::Problem(QProcessEnvironment::systemEnvironment(), options->qtPlatform); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Gaming device"));
    // Closing the last window must not end the program, because the main window only hides to the
    // tray; the program ends through QuitRequested or a signal.
    app.setQuitOnLastWindowClosed(false);

    if (options->trace)
        EnableDebugToStderr();

    const FontLoader fonts;
    SingleInstance instance;
    if (!instance.Acquire()) {
        if (!options->screenshots.isEmpty()) {
            std::fprintf(stderr, "gaming-device --screenshots: gaming-device is running already; end it first, or "
                                 "give this one its own XDG_RUNTIME_DIR\n");
            return 1;
        }
        // The running instance comes to the front; this one ends without a window.
        SingleInstance::SignalFirst();
        return 0;
    }

    const CDataFolders folders(options->dataRoot.toStdString());
    QString simState = options->simState;
    // Demo mode without its own sim state keeps the emulated products' state in kDemoStateFile
    // under the application data root.
    if (options->demo && simState.isEmpty())
        simState = PathText(folders.GetAppDataRoot() / AppOptions::kDemoStateFile);
    HidBackendChoice backend({options->simulate.toStdString(), simState.toStdString(), 0, options->simLatencyMs,
                              options->simFaults, true, options->simControl.toStdString()});
    std::string backendError;
    if (!backend.Start(&backendError)) {
        std::fprintf(stderr, "%s\n", backendError.c_str());
        return 2;
    }

    SkinContext& skin = SkinContext::Instance();
    skin.SetSkinFolder(PathText(ProgramFiles::DataFolder("skin")));
    RegisterShellControls();
    ApplyTheme(app, skin.SkinFolder());
    ProgramIdentity::Apply(app, skin.SkinFolder());
    // It lives until main returns, so Qt's texts follow every language change while the loop runs.
    const QtTranslations qtTexts;
    CMsgWnd::Install();

    int status = 0;
    {
        CMainWnd::Options windowOptions{folders, std::nullopt};
        windowOptions.sdkServerOnce = options->sdkServer;
        windowOptions.sdkServerPort = options->sdkServerPort;
        CMainWnd window(backend.Backend(), windowOptions);
        if (!window.Build(&error)) {
            std::fprintf(stderr, "the skin's main window cannot be built: %s\n", qPrintable(error));
            return 1;
        }
        const FileNoticeBox fileNotices(&window);
        BenchHooks::Install(window);
        // Owned by the window as its QObject parent, so it is destroyed with the window at the end
        // of the scope.
        new IdleHeapTrim(window);
        // exit, not quit: quit asks the windows, and the main window only hides on a close.
        QObject::connect(&window, &CMainWnd::QuitRequested, &app, [] { QCoreApplication::exit(0); },
                         Qt::QueuedConnection);
        QObject::connect(&instance, &SingleInstance::Raised, &window, &CMainWnd::RaiseFromInstance);
        window.StartDiscovery();
        const QuitOnSignal quitOnSignal;
        // Nobody is there to answer a question: key changes not yet written end with the program.
        QObject::connect(&quitOnSignal, &QuitOnSignal::Received, &window, [&window] { window.Quit(false); });
        // Declared outside the if, so the reference the deferred lambda holds stays valid until
        // the loop ends.
        std::unique_ptr<ScreenTour> tour;
        if (!options->screenshots.isEmpty()) {
            ScreenTour::Options tourOptions;
            tourOptions.folder = options->screenshots;
            // The number of device pages the tour waits for; 0 when real devices are in use.
            tourOptions.expectedPages = EmulatedPages(backend);
            tour = std::make_unique<ScreenTour>(window, tourOptions, [](const QString& path) {
                std::fprintf(stdout, "%s\n", qPrintable(path));
                std::fflush(stdout);
            });
            // A zero-delay single shot defers Run until app.exec has started the loop.
            QTimer::singleShot(0, &window, [&tour] {
                QString tourError;
                const bool ok = tour->Run(&tourError);
                if (!ok)
                    std::fprintf(stderr, "gaming-device --screenshots: %s\n", qPrintable(tourError));
                // exit ends app.exec with 0 or 1, which becomes main's status.
                QCoreApplication::exit(ok ? 0 : 1);
            });
        }
        status = app.exec();
        // Runs after the loop ends but while the window still exists.
        window.Shutdown();
    }
    // With tracing on, the backend's violation report is printed only when it is not empty.
    if (options->trace)
        if (const std::string report = backend.ViolationReport(); !report.empty())
            std::fprintf(stderr, "%s\n", report.c_str());
    // A Finish failure is printed but does not change the exit status.
    if (!backend.Finish(&backendError))
        std::fprintf(stderr, "%s\n", backendError.c_str());
    return status;
}
