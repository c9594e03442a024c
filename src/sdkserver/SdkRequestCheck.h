#pragma once

#include "sdkserver/SdkController.h"
#include "sdkserver/SdkRequest.h"

#include <string>

// Holds a parsed request against the controllers as they are now: a
// controller, zone, LED or mode index out of range, more colours than the LEDs
// they are for, a direction or colour mode the protocol lacks. A mode change
// that passes is fitted for the source: its settings become the described mode
// with the client's speed and brightness (kept within the mode's ranges),
// direction, colour mode and colours; a client before version 3 sends no
// brightness and keeps the described one.
class SdkRequestCheck {
public:
    // Why the request cannot apply (for the log); empty when it can.
    static std::string Refusal(SdkRequest& request, const SdkControllerList& controllers);
};
