/*
 * Turns the desktop program's arguments into AppOptions, or into an error text for the first bad
 * one. Parse reads the arguments in order, and a value flag takes the argument after it. Qt's own
 * options are recognised and stepped over with their values so they do not count as unknown, and
 * only -platform is kept. Cross-checks on --demo and the emulator options run after the whole list
 * has been read.
 */
#include "shell/AppOptions.h"

#include "sim/SimLinkOptions.h"

#include <QLatin1StringView>

#include <array>
#include <utility>

// A value of 1 means the option takes the next argument and 0 means it takes none. Matching is
// case-sensitive, with one or two dashes: "-style" and "--style" both give 1, while "style" gives
// -1.
int AppOptions::QtOptionValues(const QString& flag)
{
    static constexpr auto kOptions = std::to_array<std::pair<const char*, int>>({
        {"platform", 1}, {"platformpluginpath", 1}, {"platformtheme", 1}, {"plugin", 1}, {"style", 1},
        {"stylesheet", 1}, {"session", 1}, {"display", 1}, {"geometry", 1}, {"font", 1}, {"name", 1},
        {"title", 1}, {"qwindowgeometry", 1}, {"qwindowtitle", 1}, {"qwindowicon", 1}, {"reverse", 0},
        {"widgetcount", 0}, {"nograb", 0}, {"dograb", 0}, {"sync", 0}, {"qmljsdebugger", 1}, {"qdebug", 0},
    });
    QStringView name = flag;
    if (name.startsWith(QLatin1String("--")))
        name = name.mid(2);
    else if (name.startsWith(u'-'))
        name = name.mid(1);
    else
        return -1;
    for (const auto& [option, values] : kOptions)
        if (name == QLatin1StringView(option))
            return values;
    return -1;
}

std::optional<AppOptions> AppOptions::Parse(const QStringList& arguments, QString* error)
{
    AppOptions options;
    // For problems that the emulator option parsers report as std::string.
    auto refuse = [error](const std::string& problem) -> std::optional<AppOptions> {
        if (error)
            *error = QString::fromStdString(problem);
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& flag = arguments[i];
        // Takes the next argument and advances i, so the loop does not read it as a flag. A value
        // that starts with dashes is taken as it is: "--simulate --trace" sets simulate to
        // "--trace".
        auto value = [&](QString& into) {
            if (i + 1 >= arguments.size()) {
                if (error)
                    *error = flag + QStringLiteral(" needs a value");
                return false;
            }
            into = arguments[++i];
            return true;
        };
        // When a value flag repeats, the last one wins; --sim-fault instead collects one fault per
        // use.
        if (flag == QLatin1String("--help") || flag == QLatin1String("-h")) {
            options.help = true;
        } else if (flag == QLatin1String("--trace")) {
            options.trace = true;
        } else if (flag == QLatin1String("--demo")) {
            options.demo = true;
        } else if (flag == QLatin1String("--simulate")) {
            if (!value(options.simulate))
                return std::nullopt;
        } else if (flag == QLatin1String("--sim-state")) {
            if (!value(options.simState))
                return std::nullopt;
        } else if (flag == QLatin1String("--sim-latency")) {
            QString text;
            std::string problem;
            if (!value(text))
                return std::nullopt;
            const auto ms = SimLinkOptions::ParseLatency(text.toStdString(), &problem);
            if (!ms)
                return refuse(problem);
            options.simLatencyMs = *ms;
        } else if (flag == QLatin1String("--sim-fault")) {
            QString text;
            std::string problem;
            if (!value(text))
                return std::nullopt;
            const auto fault = SimLinkOptions::ParseFault(text.toStdString(), &problem);
            if (!fault)
                return refuse(problem);
            options.simFaults.push_back(*fault);
        } else if (flag == QLatin1String("--sim-control")) {
            if (!value(options.simControl))
                return std::nullopt;
        } else if (flag == QLatin1String("--data-root")) {
            if (!value(options.dataRoot))
                return std::nullopt;
        } else if (flag == QLatin1String("--sdk-server") || flag.startsWith(QLatin1String("--sdk-server="))) {
            // The settings' first port unless one is given.
            options.sdkServer = true;
            // "--sdk-server=" with nothing after it fails toUInt and is refused, as are 0 and
            // 70000. Without '=' the port stays nullopt.
            if (flag.contains(u'=')) {
                bool ok = false;
                const uint port = flag.mid(flag.indexOf(u'=') + 1).toUInt(&ok);
                if (!ok || port < 1 || port > 65535)
                    return refuse("--sdk-server=PORT takes a port from 1 to 65535");
                options.sdkServerPort = static_cast<uint16_t>(port);
            }
        } else if (flag == QLatin1String("--screenshots")) {
            if (!value(options.screenshots))
                return std::nullopt;
        } else if (const int values = QtOptionValues(flag); values >= 0) {
            QString taken;
            if (values > 0 && !value(taken))
                return std::nullopt;
            if (flag == QLatin1String("-platform") || flag == QLatin1String("--platform"))
                options.qtPlatform = taken;
        } else {
            // Anything else, including a word without dashes, is an unknown option.
            if (error)
                *error = QStringLiteral("unknown option ") + flag;
            return std::nullopt;
        }
    }
    // Checked before kDemoProducts fills simulate, which would otherwise trip this check.
    if (options.demo && !options.simulate.isEmpty()) {
        if (error)
            *error = QStringLiteral("--demo emulates every product; it takes no --simulate");
        return std::nullopt;
    }
    if (options.demo)
        options.simulate = QString::fromLatin1(kDemoProducts);
    // Runs after --demo has filled simulate, so --demo with --sim-latency passes. A latency of 0
    // counts as not given.
    if (options.simulate.isEmpty() && (options.simLatencyMs > 0 || !options.simFaults.empty()))
        return refuse("--sim-latency and --sim-fault act on emulated products; give them with --simulate or --demo");
    if (options.simulate.isEmpty() && !options.simControl.isEmpty())
        return refuse("--sim-control acts on emulated products; give it with --simulate or --demo");
    return options;
}

QString AppOptions::Usage()
{
    return QStringLiteral(
               "usage: gaming-device [--simulate KINDS] [--sim-state FILE] [--sim-latency MS]\n"
               "                     [--sim-fault CMD:COUNT:STATUS]... [--sim-control PATH] [--data-root DIR]\n"
               "                     [--trace] [--demo] [--sdk-server[=PORT]] [--screenshots DIR] [--help]\n"
               "  --simulate  emulated products instead of the real ones, a comma list of: mouse, mouse-receiver,\n"
               "              keyboard, keyboard-receiver, mousepad, headset\n"
               "  --sim-state the emulator's memories are loaded from FILE at start and saved to it at exit\n")
           + QString::fromLatin1(SimLinkOptions::kUsage)
           + QStringLiteral(
        "  --sim-control PATH\n"
        "              the emulator takes requests to plug and unplug products on the Unix socket PATH\n"
        "              (gaming-device-cli sim plug|unplug|status ... --sim-control PATH)\n"
        "  --data-root the folder of profiles and macros (default: $XDG_DATA_HOME/Gaming device)\n"
        "  --trace     debug texts to stderr; with emulated products also their protocol violations\n"
        "  --demo      all five products emulated, their memories kept in the data folder\n"
        "  --sdk-server[=PORT]\n"
        "              serve the products' lighting to OpenRGB SDK clients for this run, on 127.0.0.1 and ::1,\n"
        "              PORT (the settings' port, 6742) or the next free one of the ten after it\n"
        "  --screenshots DIR\n"
        "              waits for the products, writes a picture of every device page and window in every\n"
        "              language into DIR (PNG files), prints their paths and ends\n"
        "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are passed on to Qt.\n");
}
