#include "devices/discovery/DeviceManager.h"
#include "platform/DebugLog.h"
#include "platform/ProgramFiles.h"
#include "profiles/DataFolders.h"
#include "shell/AppOptions.h"
#include "shell/MainWnd.h"
#include "shell/QuitOnSignal.h"
#include "shell/ShellControls.h"
#include "shell/app/BenchHooks.h"
#include "shell/windows/FontLoader.h"
#include "shell/windows/MsgWnd.h"
#include "shell/windows/SingleInstance.h"
#include "sim/HidBackendChoice.h"
#include "ui/SkinContext.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <filesystem>

namespace {

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// The skin's style sheet for the whole application, when the skin has one;
// it names its images "skin:...".
void ApplyTheme(QApplication& app, const QString& skinFolder)
{
    QDir::addSearchPath(QStringLiteral("skin"), skinFolder);
    QFile theme(QDir(skinFolder).filePath(QStringLiteral("theme.qss")));
    constexpr qint64 kMaxThemeBytes = 1024 * 1024;
    if (theme.size() <= kMaxThemeBytes && theme.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(theme.read(kMaxThemeBytes)));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Gaming device"));
    app.setQuitOnLastWindowClosed(false);

    QString error;
    const auto options = AppOptions::Parse(app.arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", qPrintable(error), qPrintable(AppOptions::Usage()));
        return 2;
    }
    if (options->help) {
        std::fputs(qPrintable(AppOptions::Usage()), stdout);
        return 0;
    }

    if (options->trace)
        EnableDebugToStderr();

    const FontLoader fonts;
    SingleInstance instance;
    if (!instance.Acquire()) {
        // The running instance comes to the front; this one ends without a window.
        SingleInstance::SignalFirst();
        return 0;
    }

    const CDataFolders folders(options->dataRoot.toStdString());
    QString simState = options->simState;
    if (options->demo && simState.isEmpty())
        simState = PathText(folders.GetAppDataRoot() / AppOptions::kDemoStateFile);
    HidBackendChoice backend({options->simulate.toStdString(), simState.toStdString(), 0});
    std::string backendError;
    if (!backend.Start(&backendError)) {
        std::fprintf(stderr, "%s\n", backendError.c_str());
        return 2;
    }

    SkinContext& skin = SkinContext::Instance();
    skin.SetSkinFolder(PathText(ProgramFiles::DataFolder("skin")));
    RegisterShellControls();
    ApplyTheme(app, skin.SkinFolder());
    CMsgWnd::Install();

    int status = 0;
    {
        CMainWnd window(backend.Backend(), CMainWnd::Options{folders, std::nullopt});
        if (!window.Build(&error)) {
            std::fprintf(stderr, "the skin's main window cannot be built: %s\n", qPrintable(error));
            return 1;
        }
        BenchHooks::Install(window);
        // exit, not quit: quit asks the windows, and the main window only hides on a close.
        QObject::connect(&window, &CMainWnd::QuitRequested, &app, [] { QCoreApplication::exit(0); },
                         Qt::QueuedConnection);
        QObject::connect(&instance, &SingleInstance::Raised, &window, &CMainWnd::RaiseFromInstance);
        window.StartDiscovery();
        const QuitOnSignal quitOnSignal;
        QObject::connect(&quitOnSignal, &QuitOnSignal::Received, &window, &CMainWnd::Quit);
        status = app.exec();
        window.Shutdown();
    }
    if (options->trace)
        if (const std::string report = backend.ViolationReport(); !report.empty())
            std::fprintf(stderr, "%s\n", report.c_str());
    if (!backend.Finish(&backendError))
        std::fprintf(stderr, "%s\n", backendError.c_str());
    return status;
}
