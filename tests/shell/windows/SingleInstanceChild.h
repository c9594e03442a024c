#pragma once

#include <QString>
#include <QStringList>

// The test program started again as another instance of the desktop program.
namespace SingleInstanceChild {

inline constexpr char kRoleVariable[] = "GD_TEST_INSTANCE_ROLE";
inline constexpr char kNameVariable[] = "GD_TEST_INSTANCE_NAME";

// Roles: "second" does what start-up does when another instance runs (knock,
// end with 0; 3 when it was the first after all); "hold" takes the lock and
// dies without releasing it. -1 when the program was not started in a role.
int RunIfChild(int argc, char** argv);

} // namespace SingleInstanceChild
