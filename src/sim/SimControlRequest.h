#pragma once

#include "sim/SimProductKind.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One request to the emulator of a running program, as one line of text:
//   plug KINDS       the products' nodes appear, as when they are plugged in
//   unplug KINDS     the nodes disappear, as when they are pulled out
//   status [KINDS]   per product: plugged or not, the descriptors the host
//                    has open on its node, the host reports it took
// KINDS is a comma list as --simulate takes it ("mouse,keyboard-receiver");
// status without one covers every product.
struct SimControlRequest {
    enum class Verb { Plug, Unplug, Status };

    // Longer lines are refused unread.
    static constexpr size_t kMaxLineBytes = 256;

    Verb verb = Verb::Status;
    std::vector<SimProductKind> kinds;

    // The request of a line (a final line break is allowed); nullopt with a
    // user-readable *error.
    static std::optional<SimControlRequest> Parse(std::string_view line, std::string* error);
    // The line that Parse reads back as this request, without a line break.
    std::string Text() const;
};
