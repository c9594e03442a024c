// A request to the emulator's control socket, answered by an emulator.
// Input: the request line.
#include "FuzzSupport.h"

#include "sim/SimControlRequest.h"
#include "sim/SimControlServer.h"
#include "sim/SimHidBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SimHidBackend backend({SimProductKind::Mouse});
    const std::string_view line = fuzz::Text(data, size);

    std::string error;
    const auto request = SimControlRequest::Parse(line, &error);
    fuzz::Require(request.has_value() || !error.empty());
    if (request) {
        // What a request says reads back as itself.
        const auto again = SimControlRequest::Parse(request->Text(), &error);
        fuzz::Require(again && again->verb == request->verb && again->kinds == request->kinds);
    }
    const std::string reply = SimControlServer::Answer(backend, line);
    fuzz::Require(reply.rfind(request ? "ok\n" : "error: ", 0) == 0);
    return 0;
}
