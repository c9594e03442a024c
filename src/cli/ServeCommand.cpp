/*
 * Runs the "serve" command, a long-running OpenRGB SDK server over the connected products. It
 * takes the listening addresses from the desktop settings and an optional --port. It creates a Qt
 * core application and a device manager whose listener makes each new page take its kind's
 * selected profile. After a first scan it starts the server on a DeviceSdkSource, starts discovery
 * and runs the event loop. SIGINT or SIGTERM ends the loop through a socket pair, and then the
 * server and discovery are stopped in that order.
 */
#include "cli/CliContext.h"
#include "cli/CliDeviceSupport.h"

#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceManagerListener.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/DefaultDeviceModelFactory.h"
#include "devices/models/VarnokUSBDevice.h"
#include "platform/AppSettings.h"
#include "sdkserver/SdkServer.h"
#include "sdkserver/SdkServerSettings.h"
#include "sdkserver/devices/DeviceSdkSource.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// SIGINT and SIGTERM end the event loop (through a socket the handler writes
// one byte to); the default handlers come back when it goes.
class QuitOnStopSignal {
public:
    QuitOnStopSignal()
    {
        // If the socket pair cannot be made, no notifier or handler is installed, so the signals
        // keep their default behaviour.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pair.data()) != 0)
            return;
        // The handler writes to s_pair[0], and the notifier watches the other end to quit the loop
        // from Qt's own thread.
        m_notifier = std::make_unique<QSocketNotifier>(s_pair[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls interrupted by the signal resume instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        for (const int signal : kSignals)
            ::sigaction(signal, &action, nullptr);
    }
    ~QuitOnStopSignal()
    {
        // Default handlers come back before the sockets close, so a late signal never writes to a
        // closed descriptor.
        for (const int signal : kSignals)
            ::signal(signal, SIG_DFL);
        // The notifier goes before the descriptor it watches is closed.
        m_notifier.reset();
        for (int& fd : s_pair)
            if (fd >= 0) {
                ::close(fd);
                fd = -1;
            }
    }
    QuitOnStopSignal(const QuitOnStopSignal&) = delete;
    QuitOnStopSignal& operator=(const QuitOnStopSignal&) = delete;

private:
    static constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};
    // Static because a signal handler gets no object pointer; this allows only one live instance
    // at a time.
    static inline std::array<int, 2> s_pair{-1, -1};

    static void OnSignal(int)
    {
        // write is safe to call in a signal handler, and the non-blocking socket means a full
        // buffer drops the byte instead of blocking.
        const char byte = 1;
        if (s_pair[0] >= 0)
            [[maybe_unused]] const auto written = ::write(s_pair[0], &byte, 1);
    }

    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Each product's page takes its kind's selected profile, as the window's pages do.
class ServeListener : public DeviceManagerListener {
public:
    void PageCreated(int /*deviceIndex*/, DeviceSession& page) override
    {
        // The selection is applied through the page's Run, on the device model the page owns.
        page.Run([](CVarnokUSBDevice& model) { model.SelectListedProfile(); });
    }
};

int RunServe(CliContext& context, const std::vector<std::string>& args)
{
    // The address (and nothing else) from the desktop program's settings.json.
    AppSettings file;
    file.Load();
    SdkServerSettings settings;
    // Only the addresses are copied from the file; the port keeps its default unless --port sets
    // it.
    settings.addresses = SdkServerSettings::Read(file).addresses;
    if (args.size() == 2 && args[0] == "--port") {
        int64_t port = 0;
        if (!ParseCliNumber(args[1], 1, 65535, port)) {
            context.Err() << "--port takes a number from 1 to 65535\n";
            return 2;
        }
        settings.port = static_cast<uint16_t>(port);
    } else if (!args.empty()) {
        context.Err() << "usage: serve [--port N]\n";
        return 2;
    }

    // The application must exist before the socket notifier is created and before exec runs.
    const std::unique_ptr<QCoreApplication> app = CliCoreApplication();
    const DeviceModelFactory factory = CliModelFactory(context);

    ServeListener listener;
    CDeviceManager manager(context.Backend(), factory, &listener);
    manager.PreCreatePages();
    manager.SetWindowShown(false);
    // Without a first successful scan there is nothing to serve, so the command stops before
    // starting the server.
    if (!manager.ScanNow()) {
        context.Err() << "the HID interfaces cannot be listed\n";
        return 1;
    }
    int status = 0;
    {
        DeviceSdkSource source(manager, context.Backend());
        SdkServer server(source);
        if (server.Start(settings.Options())) {
            manager.StartDiscovery();
            source.Watch(&server);
            context.Out() << "OpenRGB SDK server " << SdkServerListeningText(server, settings.port) << std::endl;
            // Created only after the server is listening, and destroyed after Stop and
            // StopDiscovery, so the signals are handled throughout shutdown.
            const QuitOnStopSignal quit;
            QCoreApplication::exec();
            // The server stops before discovery, so no client reaches devices while they are being
            // released.
            server.Stop();
            manager.StopDiscovery();
        } else {
            context.Err() << server.ErrorText() << '\n';
            status = 1;
        }
    }
    return status;
}

const CliCommandRegistrar kServe("serve",
                                 "  serve [--port N]    serve the products' lighting to OpenRGB SDK clients until SIGINT or "
                                 "SIGTERM: on\n"
                                 "                      127.0.0.1 and ::1 (or \"SdkServerAddress\" of settings.json), "
                                 "port N (6742)\n"
                                 "                      or, when taken, the next free one of the ten after it\n",
                                 RunServe);

} // namespace
