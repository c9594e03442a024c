/*
 * Tests the emulator's text control channel. SimControlRequest::Parse turns one line into a
 * request or an error. SimControlServer listens on a Unix socket path and applies plug, unplug and
 * status requests to a SimHidBackend. SimControlSocket::Ask is the client: it sends one line and
 * waits a bounded time for the reply. In the fixture tests, the fixture owns a temporary folder,
 * the socket path inside it and a backend built with the mouse. Each test starts its own server on
 * that path before asking, and every reply begins with "ok\n" or "error: ".
 */
#include "TempFolder.h"
#include "platform/UniqueFd.h"
#include "sim/SimControlRequest.h"
#include "sim/SimControlServer.h"
#include "sim/SimControlSocket.h"
#include "sim/SimHidBackend.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(SimControlRequest, LinesReadAsRequestsOrAreRefused)
{
    struct Case {
        std::string line;
        bool valid;
        std::string text;  // the request written back
    };
    // Valid lines come back from Text() with one trailing "\n" removed. A stray "\r", a second
    // line, a NUL byte, a missing or unknown product, an unknown verb and a line longer than
    // kMaxLineBytes are all refused. The last case is kMaxLineBytes plus the seven bytes of
    // "status ", so it is just past the bound.
    const Case cases[] = {
        {"plug mouse\n", true, "plug mouse"},
        {"unplug mouse,keyboard-receiver", true, "unplug mouse,keyboard-receiver"},
        {"status", true, "status"},
        {"status headset", true, "status headset"},
        {"plug", false, ""},
        {"unplug  ", false, ""},
        {"plug toaster", false, ""},
        {"eject mouse", false, ""},
        {"plug mouse\r", false, ""},
        {"plug mouse\nunplug mouse", false, ""},
        {std::string("plug mouse\0", 11), false, ""},
        {"status " + std::string(SimControlRequest::kMaxLineBytes, 'm'), false, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto request = SimControlRequest::Parse(c.line, &error);
        // The line is streamed into the failure message so a failing case names itself.
        EXPECT_EQ(request.has_value(), c.valid) << c.line;
        // Refused lines must also fill the error, so a caller can always report why.
        if (request)
            EXPECT_EQ(request->Text(), c.text);
        else
            EXPECT_FALSE(error.empty()) << c.line;
    }
}

class SimControlServerTest : public ::testing::Test {
protected:
    // Sends one line with a two-second limit. A missing reply fails the current test, and the
    // empty optional is still returned so callers can compare it against the expected text.
    std::optional<std::string> Ask(const std::string& line)
    {
        std::string error;
        auto reply = SimControlSocket::Ask(path, line, 2000ms, &error);
        EXPECT_TRUE(reply) << error;
        return reply;
    }

    TempFolder folder{"gd-sim-control"};
    std::string path = (folder / "control").string();
    // Only the mouse is in the backend at the start. The tests rely on this: the keyboard's first
    // plug answers "plugged", and the mouse can be unplugged before anything plugs it.
    SimHidBackend sim{{SimProductKind::Mouse}};
};

TEST_F(SimControlServerTest, RequestsPlugAndUnplugTheRunningEmulatorsProducts)
{
    SimControlServer server(sim);
    std::string error;
    ASSERT_TRUE(server.Start(path, &error)) << error;

    EXPECT_EQ(Ask("plug keyboard"), "ok\nkeyboard plugged\n");
    EXPECT_TRUE(sim.IsPlugged(SimProductKind::Keyboard));
    // Plugging twice is not an error; the reply says the product was already plugged.
    EXPECT_EQ(Ask("plug keyboard"), "ok\nkeyboard was plugged already\n");
    // A comma list is answered with one line per product, in the order given.
    EXPECT_EQ(Ask("unplug mouse,keyboard"), "ok\nmouse unplugged\nkeyboard unplugged\n");
    EXPECT_FALSE(sim.IsPlugged(SimProductKind::Mouse));
    EXPECT_FALSE(sim.IsPlugged(SimProductKind::Keyboard));
    // A status line gives the product name, its plugged state, an "open" count and a "reports"
    // count.
    EXPECT_EQ(Ask("status mouse"), "ok\nmouse unplugged open 0 reports 0\n");
    const auto refused = Ask("plug toaster");
    ASSERT_TRUE(refused);
    // rfind at position 0 tests only for the prefix, since the text after "error: " is not fixed
    // here.
    EXPECT_EQ(refused->rfind("error: ", 0), 0u) << *refused;

    // The descriptors the host holds count also after the unplug, until it closes them.
    ASSERT_EQ(Ask("plug mouse"), "ok\nmouse plugged\n");
    {
        // With only the mouse plugged, the first listed node is the mouse node.
        UniqueFd node = sim.OpenNode(sim.ListNodes().front().devicePath, true, true);
        ASSERT_TRUE(node);
        EXPECT_EQ(Ask("status mouse"), "ok\nmouse plugged open 1 reports 0\n");
        Ask("unplug mouse");
        EXPECT_EQ(Ask("status mouse"), "ok\nmouse unplugged open 1 reports 0\n");
    }
    // Leaving the scope closes the UniqueFd, and only then does the open count fall back to 0.
    EXPECT_EQ(Ask("status mouse"), "ok\nmouse unplugged open 0 reports 0\n");
}

// Connected, and then silent or stopping in the middle of a line.
std::vector<UniqueFd> StalledClients(const std::string& path, size_t count)
{
    // The address is built the same way SimControlSocket builds it. A null error pointer means a
    // failure is not described.
    const auto address = SimControlSocket::Address(path, nullptr);
    std::vector<UniqueFd> clients;
    for (size_t i = 0; i < count; ++i) {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        EXPECT_EQ(::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
        // Odd-numbered clients send a partial "sta" with no newline, and even-numbered ones send
        // nothing. This covers both a silent client and a client stopped mid-line. MSG_NOSIGNAL
        // keeps a closed peer from raising SIGPIPE.
        if (i % 2 == 1) {
            EXPECT_EQ(::send(fd.Get(), "sta", 3, MSG_NOSIGNAL), 3);
        }
        clients.push_back(std::move(fd));
    }
    return clients;
}

// Whether the server still holds the connection: nothing to read yet, no end.
bool StillOpen(const UniqueFd& client)
{
    char byte = 0;
    // With MSG_DONTWAIT, recv returns 0 on a closed connection and a positive count when data is
    // waiting. Only a failure with EAGAIN means the connection is open and idle.
    return ::recv(client.Get(), &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
}

TEST_F(SimControlServerTest, StalledClientsDoNotHoldUpAnotherAndAreClosedAfterTheirTime)
{
    SimControlServer server(sim);
    ASSERT_TRUE(server.Start(path, nullptr));
    const std::vector<UniqueFd> stalled = StalledClients(path, 8);
    std::string error;
    // The limit is four client time limits for eight stalled clients. If the server served them
    // one at a time, each holding it for its full limit, the request could not be answered in
    // time.
    const auto reply = SimControlSocket::Ask(path, "status mouse", SimControlServer::kClientTimeLimit * 4, &error);
    ASSERT_TRUE(reply) << error;
    EXPECT_EQ(reply->rfind("ok\n", 0), 0u);
    // Answered alongside them, not after their time ran out.
    for (const UniqueFd& client : stalled)
        EXPECT_TRUE(StillOpen(client));

    for (const UniqueFd& client : stalled) {
        pollfd p{client.Get(), POLLIN, 0};
        // Waits up to ten limits for each stalled connection to become readable. recv returning 0
        // then means the server closed it without writing a reply.
        ASSERT_EQ(::poll(&p, 1, static_cast<int>(SimControlServer::kClientTimeLimit.count() * 10)), 1);
        char byte = 0;
        EXPECT_EQ(::recv(client.Get(), &byte, 1, 0), 0) << "closed unanswered";
    }
}

TEST_F(SimControlServerTest, PastTheBoundOnClientsARequestWaitsForASlot)
{
    SimControlServer server(sim);
    ASSERT_TRUE(server.Start(path, nullptr));
    // Four more stalled clients than the server accepts at once. The request can only be served
    // once stalled ones are dropped for running out of time, hence the six-limit wait.
    const std::vector<UniqueFd> stalled = StalledClients(path, SimControlServer::kMaxClients + 4);
    std::string error;
    const auto reply = SimControlSocket::Ask(path, "status mouse", SimControlServer::kClientTimeLimit * 6, &error);
    ASSERT_TRUE(reply) << error;
    EXPECT_EQ(reply->rfind("ok\n", 0), 0u);
}

TEST_F(SimControlServerTest, ThePathIsTakenOnlyWhenNobodyListensThere)
{
    std::string error;
    {
        // A regular file at the path makes Start fail. The test removes the file itself before
        // going on.
        std::ofstream(path) << "a file of the user's";
        SimControlServer server(sim);
        EXPECT_FALSE(server.Start(path, &error));
        EXPECT_NE(error.find("not a socket"), std::string::npos) << error;
        std::filesystem::remove(path);
    }
    SimControlServer first(sim);
    ASSERT_TRUE(first.Start(path, &error)) << error;
    SimControlServer second(sim);
    // A second server on a path where the first is listening is refused, and the first server's
    // socket file stays.
    EXPECT_FALSE(second.Start(path, &error));
    EXPECT_NE(error.find("Another program"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::exists(path)) << "the refused server leaves the first one's socket alone";

    // A socket file left behind by a program that ended is taken over.
    const auto address = SimControlSocket::Address((folder / "stale").string(), nullptr);
    {
        // bind creates the socket file. Closing the descriptor without listening leaves a file
        // with nobody behind it, which the third server's Start then succeeds on.
        UniqueFd stale(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::bind(stale.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    }
    SimControlServer third(sim);
    EXPECT_TRUE(third.Start((folder / "stale").string(), &error)) << error;
}

TEST(SimControlSocket, AskingWhereNobodyListensSaysHowToStartTheProgram)
{
    TempFolder folder{"gd-sim-control"};
    std::string error;
    EXPECT_FALSE(SimControlSocket::Ask((folder / "none").string(), "status", 500ms, &error));
    EXPECT_NE(error.find("--sim-control"), std::string::npos) << error;
    // A 200-character path cannot fit in the Unix socket address, so Ask fails before connecting.
    EXPECT_FALSE(SimControlSocket::Ask(std::string(200, 'x'), "status", 500ms, &error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

} // namespace
