/*
 * Connects logind's PrepareForSleep on the system bus to a slot that logs each value and re-emits
 * it as Sleeping. Watch returns false when the bus is down, and otherwise the result of the
 * connection attempt.
 */
#include "shell/SuspendWatch.h"

#include "platform/DebugLog.h"

SuspendWatch::SuspendWatch(QObject* parent) : QObject(parent) {}

bool SuspendWatch::Watch(QDBusConnection systemBus)
{
    if (!systemBus.isConnected()) {
        DebugOutput("D-Bus: no system bus; suspend and resume are not seen");
        return false;
    }
    // The string-based SLOT is matched only at run time, so a signature mismatch shows up as false
    // here.
    return systemBus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                             SLOT(OnPrepareForSleep(bool)));
}

void SuspendWatch::OnPrepareForSleep(bool sleeping)
{
    DebugOutput(sleeping ? "PrepareForSleep true" : "PrepareForSleep false");
    emit Sleeping(sleeping);
}
