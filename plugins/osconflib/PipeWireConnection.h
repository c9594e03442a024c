#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FilterChain;

// The library's connection to the PipeWire sound server: its own thread loop
// and context (PipeWire's filter-chain module runs in this process) and the
// list of nodes the server has. Shared by the effects in front of the headset.
//
// Every wait on the sound server has a time limit.
class PipeWireConnection : public std::enable_shared_from_this<PipeWireConnection> {
public:
    // Where a device of the headset is: the node called name when it is not
    // empty, else the ALSA node of the card number.
    struct Target {
        std::string name;
        std::optional<int> card;
    };

    // Connected, or nothing when no server answers in time.
    static std::shared_ptr<PipeWireConnection> Connect();
    ~PipeWireConnection();

    PipeWireConnection(const PipeWireConnection&) = delete;
    PipeWireConnection& operator=(const PipeWireConnection&) = delete;

    // The name of the node of mediaClass ("Audio/Sink", "Audio/Source", or a
    // subclass such as "Audio/Source/Virtual") that target means; nodes whose names start with "gaming-headset" (this
    // library's own) never count.
    std::optional<std::string> FindNode(const std::string& mediaClass, const Target& target);

    // Loads PipeWire's filter-chain module with the arguments and waits until
    // the node controlNode (whose "params" take the graph's controls) is
    // there; nothing when the module or its node does not come up.
    std::unique_ptr<FilterChain> LoadFilterChain(const std::string& arguments, const std::string& controlNode);

    struct Impl;

private:
    friend class FilterChain;
    explicit PipeWireConnection(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

// One loaded filter-chain module; unloaded when it goes.
class FilterChain {
public:
    ~FilterChain();
    FilterChain(const FilterChain&) = delete;
    FilterChain& operator=(const FilterChain&) = delete;

    // False once the connection to the server broke.
    bool Alive() const;
    // Sets graph controls ("node:Control") while it plays; false when the
    // server did not confirm them in time.
    bool SetControls(const std::vector<std::pair<std::string, float>>& controls);

    struct Handles;

private:
    friend class PipeWireConnection;
    FilterChain(std::shared_ptr<PipeWireConnection> connection, std::unique_ptr<Handles> handles);

    std::shared_ptr<PipeWireConnection> m_connection;
    std::unique_ptr<Handles> m_handles;
};
