/*
 * Runs the test program as a child instance when the role variable is set: "hold" takes the named
 * lock and exits at once, and any other role must fail to take it and then signals the first
 * instance.
 */
#include "SingleInstanceChild.h"

#include "shell/windows/SingleInstance.h"

#include <QCoreApplication>

#include <cstdlib>

namespace SingleInstanceChild {

int RunIfChild(int argc, char** argv)
{
    const QString role = qEnvironmentVariable(kRoleVariable);
    if (role.isEmpty())
        return -1;
    QCoreApplication app(argc, argv);
    SingleInstance instance(qEnvironmentVariable(kNameVariable));
    if (role == QLatin1String("hold")) {
        if (!instance.Acquire())
            return 4;
        // Ends like a crash: no destructor releases the lock.
        std::_Exit(0);
    }
    // 3 reports that this child got the lock, so no other instance held it.
    if (instance.Acquire())
        return 3;
    SingleInstance::SignalFirst(qEnvironmentVariable(kNameVariable));
    return 0;
}

} // namespace SingleInstanceChild
