#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <optional>
#include <string>

// The Unix socket a running program's emulator takes SimControlRequest lines
// on (--sim-control PATH): one request per connection, answered with a reply
// whose first line is "ok" or "error: <reason>", then a line per product.
namespace SimControlSocket {

// The socket address of path; nullopt with *error when it does not fit.
std::optional<sockaddr_un> Address(const std::string& path, std::string* error);

// Sends one request line to the program listening at path and returns its
// reply; nullopt with a user-readable *error when nobody listens there or the
// reply does not come within limit.
std::optional<std::string> Ask(const std::string& path, const std::string& line, std::chrono::milliseconds limit,
                               std::string* error);

} // namespace SimControlSocket
