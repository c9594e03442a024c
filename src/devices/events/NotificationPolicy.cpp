/*
 * Builds each link's policy from the header's defaults, overriding them only for the mouse cable
 * and the mouse pad, and maps a code to an action.
 */
#include "devices/events/NotificationPolicy.h"

NotificationPolicy NotificationPolicy::ForLink(DeviceKind link)
{
    NotificationPolicy policy;
    switch (link) {
    case DeviceKind::Mouse:
        policy.onReactiveCode = Action::Reactive;
        break;
    case DeviceKind::MousePad:
        policy.refreshMs = 500;
        policy.refreshOnB = false;
        policy.onReactiveCode = Action::Ignore;
        policy.codesAbove = false;
        policy.exitLine = "MS设备同步线程设定退出";
        break;
    default:
        break;  // mouse receiver and both keyboard links
    }
    return policy;
}

NotificationPolicy::Action NotificationPolicy::ActionFor(uint16_t code) const
{
    if (code == kRefreshCode)
        return Action::Refresh;
    if (code == kRefreshCodeB)
        return refreshOnB ? Action::Refresh : Action::Ignore;
    if (code == kReactiveCode)
        return onReactiveCode;
    // The checks run in order, so this case means above 0x0403; e.g. 0x0410 goes to the code
    // handler unless codesAbove is off, and 0x0300 is ignored.
    if (code > kReactiveCode)
        return codesAbove ? Action::DeviceCode : Action::Ignore;
    return Action::Ignore;
}
