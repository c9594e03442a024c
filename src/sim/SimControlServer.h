#pragma once

#include "platform/UniqueFd.h"
#include "sim/SimControlRequest.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class SimHidBackend;

// Takes SimControlRequest lines for the emulator of a running program on a
// Unix socket (--sim-control PATH), so that a user or a benchmark can plug and
// unplug emulated products from outside it (SimControlSocket::Ask). One
// thread serves up to kMaxClients connections at once, each within
// kClientTimeLimit to send its line and take the reply; a client that stays
// silent is closed then, and while the server is full further connections
// wait in the socket's queue. The socket file is made for the user alone and
// removed when the server goes; other users' connections are closed unanswered.
class SimControlServer {
public:
    static constexpr std::chrono::milliseconds kClientTimeLimit{1000};
    static constexpr size_t kMaxClients = 16;

    explicit SimControlServer(SimHidBackend& backend);
    ~SimControlServer();
    SimControlServer(const SimControlServer&) = delete;
    SimControlServer& operator=(const SimControlServer&) = delete;

    // Listens at path. A socket file there that nobody listens on is taken
    // over; false with a user-readable *error when the path does not fit, is
    // another kind of file or another program listens there.
    bool Start(const std::string& path, std::string* error);

    // The reply to one request line: "ok" and a line per product, or
    // "error: <reason>". Runs the request on the backend.
    static std::string Answer(SimHidBackend& backend, std::string_view line);

private:
    struct Client {
        UniqueFd fd;
        std::chrono::steady_clock::time_point deadline;
        std::string line;   // what came so far
        std::string reply;  // set once the line is complete
        size_t sent = 0;
        bool answered = false;
    };

    static std::string Answer(SimHidBackend& backend, const SimControlRequest& request);
    void Run();
    void Accept(std::vector<Client>& clients);
    // Takes what the client sent or sends it what is left of its reply; false
    // once it is done with (answered, gone or failed).
    bool Step(Client& client, short events);

    SimHidBackend& m_backend;
    std::string m_path;
    ino_t m_inode = 0;  // of the socket file made by Start
    UniqueFd m_listener;
    UniqueFd m_stop;  // an eventfd, readable once the server is to end
    std::thread m_thread;
};
