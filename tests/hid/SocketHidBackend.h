#pragma once

#include "hid/HidBackend.h"

#include "HidrawNode.h"

#include <signal.h>

#include <map>
#include <memory>
#include <mutex>

// HID nodes served like hidraw nodes (HidrawNode): the test drives the device
// end of each, every open is a file of its own.
class SocketHidBackend : public HidBackend {
public:
    SocketHidBackend()
    {
        // A write to a node that is gone fails with EPIPE, as on a real node, instead of ending the test.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, nullptr);
    }

    // Adds the node and returns its device end.
    UniqueFd AddNode(const HidNode& node)
    {
        auto hidraw = std::make_unique<HidrawNode>();
        UniqueFd device = hidraw->TakeDeviceEnd();
        std::lock_guard lock(m_mutex);
        m_nodes[node.devicePath] = Entry{node, std::move(hidraw)};
        return device;
    }

    void RemoveNode(const std::string& devicePath)
    {
        std::lock_guard lock(m_mutex);
        m_nodes.erase(devicePath);
    }

    // The node behind a device path; it lives as long as the node is listed.
    HidrawNode* Node(const std::string& devicePath)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_nodes.find(devicePath);
        return it == m_nodes.end() ? nullptr : it->second.hidraw.get();
    }

    std::vector<HidNode> ListNodes() override
    {
        std::lock_guard lock(m_mutex);
        std::vector<HidNode> nodes;
        for (const auto& [path, entry] : m_nodes)
            nodes.push_back(entry.node);
        return nodes;
    }

    std::optional<HidNode> QueryNode(const std::string& devicePath) override
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_nodes.find(devicePath);
        if (it == m_nodes.end())
            return std::nullopt;
        return it->second.node;
    }

    UniqueFd OpenNode(const std::string& devicePath, bool, bool) override
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_nodes.find(devicePath);
        if (it == m_nodes.end())
            return UniqueFd();
        ++m_opens;
        return it->second.hidraw->Open();
    }

    bool SetOutputReport(int fd, const uint8_t* report, size_t length) override
    {
        return ::write(fd, report, length) == static_cast<ssize_t>(length);
    }

    int Opens() const
    {
        std::lock_guard lock(m_mutex);
        return m_opens;
    }

private:
    struct Entry {
        HidNode node;
        std::unique_ptr<HidrawNode> hidraw;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_nodes;
    int m_opens = 0;
};
