/*
 * Reads and changes the X server's pointer acceleration and the core keyboard's XKB auto-repeat
 * over one display connection, owned by the Connection in m. Open records whether XKB answered,
 * and Info offers the repeat settings only then. Each Apply call that has something to change
 * writes it, flushes with XSync, reads the setting back and returns an error text when it differs,
 * an empty string otherwise.
 */
#include "platform/X11InputStore.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <numeric>

// Owns the display and closes it here, so a connection whose XOpenDisplay failed is dropped
// without a close.
struct X11InputStore::Connection {
    Display* display = nullptr;
    bool xkb = false;
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
};

namespace {

struct PointerControl {
    int numerator = 1;
    int denominator = 1;
    int threshold = 0;
};

PointerControl Control(Display* display)
{
    PointerControl control;
    XGetPointerControl(display, &control.numerator, &control.denominator, &control.threshold);
    return control;
}

} // namespace

std::unique_ptr<X11InputStore> X11InputStore::Open(const char* display)
{
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(display);
    if (!connection->display)
        return nullptr;
    // major and minor go in as the XKB version built against; the query answers false when the
    // server has no compatible XKB.
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    connection->xkb = XkbQueryExtension(connection->display, &opcode, &event, &error, &major, &minor);
    return std::unique_ptr<X11InputStore>(new X11InputStore(std::move(connection)));
}

X11InputStore::X11InputStore(std::unique_ptr<Connection> connection) : m(std::move(connection)) {}

X11InputStore::~X11InputStore() = default;

DesktopInputInfo X11InputStore::Info() const
{
    return {DesktopKind::X11, kAblePointerSpeed | kAblePrecision | (m->xkb ? kAbleRepeatRate | kAbleRepeatDelay : 0u)};
}

PointerValues X11InputStore::ReadPointer()
{
    const PointerControl control = Control(m->display);
    PointerValues values;
    // A zero or negative ratio leaves both values unset rather than being divided by.
    if (control.denominator <= 0 || control.numerator <= 0)
        return values;
    const double factor = static_cast<double>(control.numerator) / control.denominator;
    values.precision = factor > 1.0 && control.threshold >= 0;
    if (*values.precision)
        values.speed = static_cast<int>(std::clamp(std::lround(10 * (factor - 1)), 1L, 20L));
    return values;
}

KeyRepeatValues X11InputStore::ReadKeyRepeat()
{
    KeyRepeatValues values;
    unsigned delay = 0, interval = 0;
    if (m->xkb && XkbGetAutoRepeatRate(m->display, XkbUseCoreKbd, &delay, &interval)) {
        if (interval > 0)
            values.rate = 1000.0 / interval;
        values.delayMs = static_cast<int>(std::min(delay, 60000u));
    }
    return values;
}

std::string X11InputStore::ApplyPointer(const PointerValues& values)
{
    if (!values.speed && !values.precision)
        return {};
    const PointerControl now = Control(m->display);
    const PointerValues current = ReadPointer();
    // An unset request keeps what the server has now; when nothing can be read, precision is taken
    // as on.
    const bool precision = values.precision.value_or(current.precision.value_or(true));
    if (!precision) {
        XChangePointerControl(m->display, True, False, 1, 1, 0);
    } else {
        const int speed = std::clamp(values.speed.value_or(current.speed.value_or(10)), 1, 20);
        // Reduces the fraction: speed 5 gives 15/10, divided by 5 to 3/2; speed 10 gives 20/10,
        // reduced to 2/1.
        const int divisor = std::gcd(10 + speed, 10);
        // A positive threshold is kept as it is; only a zero or negative one is replaced by
        // kDefaultThreshold.
        XChangePointerControl(m->display, True, now.threshold > 0 ? False : True, (10 + speed) / divisor, 10 / divisor,
                              kDefaultThreshold);
    }
    // XSync makes the server handle the request before ReadPointer asks for it back.
    XSync(m->display, False);
    const PointerValues kept = ReadPointer();
    // The speed counts as taken when precision is off, no speed was asked, or the read-back equals
    // the asked speed clamped as above.
    const bool tookSpeed = !precision || !values.speed || kept.speed == std::clamp(*values.speed, 1, 20);
    if (kept.precision != precision || !tookSpeed)
        return "the X server did not take the pointer acceleration";
    return {};
}

std::string X11InputStore::ApplyKeyRepeat(const KeyRepeatValues& values)
{
    if (!m->xkb || (!values.rate && !values.delayMs))
        return {};
    unsigned delay = 0, interval = 0;
    if (!XkbGetAutoRepeatRate(m->display, XkbUseCoreKbd, &delay, &interval))
        return "the X server's keyboard has no auto-repeat";
    // A rate becomes an interval in milliseconds: 25 per second gives 40, held to 1..5000; a zero
    // or negative rate keeps the current interval.
    if (values.rate && *values.rate > 0)
        interval = static_cast<unsigned>(std::clamp(std::lround(1000.0 / *values.rate), 1L, 5000L));
    if (values.delayMs)
        delay = static_cast<unsigned>(std::clamp(*values.delayMs, 1, 60000));
    const unsigned wantDelay = delay, wantInterval = interval;
    XkbSetAutoRepeatRate(m->display, XkbUseCoreKbd, delay, interval);
    XSync(m->display, False);
    if (!XkbGetAutoRepeatRate(m->display, XkbUseCoreKbd, &delay, &interval) || delay != wantDelay ||
        interval != wantInterval)
        return "the X server did not take the key repeat";
    return {};
}
