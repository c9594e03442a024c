/*
 * Connects to the PipeWire sound server on a private thread loop, mirrors the server's node list
 * through registry events, and loads filter-chain modules into this process. Callbacks run on the
 * loop thread, update Impl's nodes, synced and broken fields, and each signals the loop. Callers
 * lock the loop, issue a request and wait in WaitFor, which drops the lock while it sleeps, up to
 * a time limit. Connect finishes with one round trip, so the server's current nodes are known
 * before FindNode runs. A FilterChain keeps the connection alive through its shared pointer and
 * releases its node proxy and module under the loop lock.
 */
#include "PipeWireConnection.h"

#include <pipewire/impl-module.h>
#include <pipewire/pipewire.h>
#include <spa/param/props.h>
#include <spa/pod/builder.h>
#include <spa/utils/dict.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>

namespace {

// How long one exchange with the sound server may take.
constexpr int64_t kReplyLimitNs = 1'000'000'000;
// How long a filter's node may take to appear after its module is loaded.
constexpr int64_t kNodeLimitNs = 2'000'000'000;
// The prefix of the node names of this library's own filters.
constexpr std::string_view kOwnPrefix = "gaming-headset";

// These are the fields FindNode matches on; card keeps the text exactly as the server sent it.
struct NodeInfo {
    std::string name;
    std::string mediaClass;
    std::string card;
};

// A missing dictionary and a missing key both give an empty string.
std::string Lookup(const spa_dict* props, const char* key)
{
    const char* value = props ? spa_dict_lookup(props, key) : nullptr;
    return value ? value : "";
}

} // namespace

struct PipeWireConnection::Impl {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    // Registered in Open and removed in Close before their objects are destroyed.
    spa_hook coreListener{};
    spa_hook registryListener{};
    // Maps node id to properties; written only by OnGlobal and OnGlobalRemove on the loop thread,
    // and read under the loop lock.
    std::map<uint32_t, NodeInfo> nodes;
    // Holds the sequence of the latest pw_core_sync; OnDone sets synced only for this sequence, so
    // an older done reply cannot end a newer Sync.
    int pendingSeq = -1;
    bool synced = false;
    // Set on a broken pipe from the core and never cleared, so every later wait, load and
    // SetControls fails.
    bool broken = false;

    // Close checks each field before use, so it also tears down an Impl whose Open failed partway.
    ~Impl() { Close(); }

    // All calls below with the loop locked.
    bool Open();
    void Close();
    // Waits (unlocking the loop) until done() holds or the time is up.
    bool WaitFor(const std::function<bool()>& done, int64_t limitNs);
    bool Sync();
    std::optional<uint32_t> NodeNamed(std::string_view name) const;

    static void OnDone(void* data, uint32_t id, int seq);
    static void OnError(void* data, uint32_t id, int seq, int res, const char* message);
    static void OnGlobal(void* data, uint32_t id, uint32_t permissions, const char* type, uint32_t version,
                         const spa_dict* props);
    static void OnGlobalRemove(void* data, uint32_t id);
};

// Holds the loop's lock for a scope.
class LoopLock {
public:
    explicit LoopLock(pw_thread_loop* loop) : m_loop(loop) { pw_thread_loop_lock(m_loop); }
    ~LoopLock() { pw_thread_loop_unlock(m_loop); }
    // Copying is deleted so each lock is matched by exactly one unlock.
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pw_thread_loop* m_loop;
};

// Release clears both pointers, so calling it twice does nothing more.
struct FilterChain::Handles {
    pw_impl_module* module = nullptr;
    pw_proxy* node = nullptr;

    // With the loop locked.
    void Release()
    {
        // The node proxy is destroyed before the module that created the node.
        if (node)
            pw_proxy_destroy(node);
        node = nullptr;
        if (module)
            pw_impl_module_destroy(module);
        module = nullptr;
    }
};

void PipeWireConnection::Impl::OnDone(void* data, uint32_t id, int seq)
{
    auto* impl = static_cast<Impl*>(data);
    // Every done event wakes waiters, but only the awaited sequence marks completion.
    if (id == PW_ID_CORE && seq == impl->pendingSeq)
        impl->synced = true;
    pw_thread_loop_signal(impl->loop, false);
}

void PipeWireConnection::Impl::OnError(void* data, uint32_t id, int /*seq*/, int res, const char* /*message*/)
{
    auto* impl = static_cast<Impl*>(data);
    // Only a broken pipe on the core is treated as fatal; other errors just wake waiters so they
    // re-check.
    if (id == PW_ID_CORE && res == -EPIPE)
        impl->broken = true;
    pw_thread_loop_signal(impl->loop, false);
}

void PipeWireConnection::Impl::OnGlobal(void* data, uint32_t id, uint32_t /*permissions*/, const char* type,
                                        uint32_t /*version*/, const spa_dict* props)
{
    auto* impl = static_cast<Impl*>(data);
    // Only node globals are tracked; other object types are ignored without a signal.
    if (!type || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0)
        return;
    // The card is taken from alsa.card, with api.alsa.pcm.card as the fallback. A node with
    // neither keeps an empty card, which never equals a Target's card number.
    std::string card = Lookup(props, "alsa.card");
    if (card.empty())
        card = Lookup(props, "api.alsa.pcm.card");
    // An entry already stored under the same id is replaced.
    impl->nodes[id] = NodeInfo{Lookup(props, PW_KEY_NODE_NAME), Lookup(props, PW_KEY_MEDIA_CLASS), card};
    pw_thread_loop_signal(impl->loop, false);
}

void PipeWireConnection::Impl::OnGlobalRemove(void* data, uint32_t id)
{
    auto* impl = static_cast<Impl*>(data);
    impl->nodes.erase(id);
    pw_thread_loop_signal(impl->loop, false);
}

// The deadline is computed once, so repeated wakeups do not extend the limit. A timeout or wait
// error ends the loop. The final re-check counts a condition met right at the limit, unless the
// connection broke.
bool PipeWireConnection::Impl::WaitFor(const std::function<bool()>& done, int64_t limitNs)
{
    timespec deadline{};
    pw_thread_loop_get_time(loop, &deadline, limitNs);
    while (!done() && !broken)
        if (pw_thread_loop_timed_wait_full(loop, &deadline) != 0)
            break;
    return done() && !broken;
}

bool PipeWireConnection::Impl::Sync()
{
    // Cleared before the request, so the previous round's flag cannot satisfy this wait.
    synced = false;
    pendingSeq = pw_core_sync(core, PW_ID_CORE, 0);
    return WaitFor([this] { return synced; }, kReplyLimitNs);
}

bool PipeWireConnection::Impl::Open()
{
    // Built once and static, because the listeners keep pointers to these tables for as long as
    // they are registered.
    static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.done = OnDone;
        events.error = OnError;
        return events;
    }();
    static const pw_registry_events registryEvents = [] {
        pw_registry_events events{};
        events.version = PW_VERSION_REGISTRY_EVENTS;
        events.global = OnGlobal;
        events.global_remove = OnGlobalRemove;
        return events;
    }();
    // Each failure returns false and leaves what was created in place; Connect then destroys the
    // Impl, and Close tears it down.
    loop = pw_thread_loop_new("gd-headset-fx", nullptr);
    if (!loop)
        return false;
    context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    // The loop thread starts before connecting, so events are dispatched while Open waits in Sync.
    if (!context || pw_thread_loop_start(loop) != 0)
        return false;
    // Once the loop runs, the lock keeps the callbacks from running during core and registry
    // setup.
    LoopLock lock(loop);
    core = pw_context_connect(context, nullptr, 0);
    if (!core)
        return false;
    pw_core_add_listener(core, &coreListener, &coreEvents, this);
    registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    if (!registry)
        return false;
    pw_registry_add_listener(registry, &registryListener, &registryEvents, this);
    // One round trip after adding the registry listener brings the server's existing nodes in
    // before Open returns.
    return Sync();
}

// Listeners and proxies are removed under the lock, and the thread is stopped before the context
// and loop are destroyed. Each pointer is nulled, so a second Close does nothing.
void PipeWireConnection::Impl::Close()
{
    if (loop) {
        pw_thread_loop_lock(loop);
        if (registry) {
            spa_hook_remove(&registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
            registry = nullptr;
        }
        if (core) {
            spa_hook_remove(&coreListener);
            pw_core_disconnect(core);
            core = nullptr;
        }
        pw_thread_loop_unlock(loop);
        pw_thread_loop_stop(loop);
    }
    if (context)
        pw_context_destroy(context);
    context = nullptr;
    if (loop)
        pw_thread_loop_destroy(loop);
    loop = nullptr;
}

// Scans in ascending id order, so when several nodes share a name, the lowest id wins.
std::optional<uint32_t> PipeWireConnection::Impl::NodeNamed(std::string_view name) const
{
    for (const auto& [id, node] : nodes)
        if (node.name == name)
            return id;
    return std::nullopt;
}

std::shared_ptr<PipeWireConnection> PipeWireConnection::Connect()
{
    // Each Connect pairs pw_init with a pw_deinit, either here on failure or in the destructor.
    pw_init(nullptr, nullptr);
    auto impl = std::make_unique<Impl>();
    if (!impl->Open()) {
        impl.reset();
        pw_deinit();
        return nullptr;
    }
    // Created with new because the constructor is private; shared ownership is what
    // LoadFilterChain's shared_from_this needs.
    return std::shared_ptr<PipeWireConnection>(new PipeWireConnection(std::move(impl)));
}

PipeWireConnection::PipeWireConnection(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

PipeWireConnection::~PipeWireConnection()
{
    // The Impl must be torn down before pw_deinit.
    m_impl.reset();
    pw_deinit();
}

std::optional<std::string> PipeWireConnection::FindNode(const std::string& mediaClass, const Target& target)
{
    LoopLock lock(m_impl->loop);
    for (const auto& [id, node] : m_impl->nodes) {
        // "Audio/Source" also finds a virtual source ("Audio/Source/Virtual").
        const bool ofClass = node.mediaClass == mediaClass || node.mediaClass.rfind(mediaClass + "/", 0) == 0;
        // Names starting with the library's own prefix are skipped.
        if (!ofClass || node.name.compare(0, kOwnPrefix.size(), kOwnPrefix) == 0)
            continue;
        // A non-empty name takes precedence over the card; with an empty name and no card, nothing
        // matches. The first match in id order is returned.
        if (!target.name.empty() ? node.name == target.name
                                 : target.card && node.card == std::to_string(*target.card))
            return node.name;
    }
    return std::nullopt;
}

// Loads the module in-process under the loop lock, waits for the registry to report controlNode,
// and binds a proxy to it. The module is destroyed again if the node does not appear within two
// seconds or cannot be bound.
std::unique_ptr<FilterChain> PipeWireConnection::LoadFilterChain(const std::string& arguments,
                                                                 const std::string& controlNode)
{
    Impl& impl = *m_impl;
    LoopLock lock(impl.loop);
    // A broken connection refuses the load at once.
    if (impl.broken)
        return nullptr;
    auto handles = std::make_unique<FilterChain::Handles>();
    handles->module =
        pw_context_load_module(impl.context, "libpipewire-module-filter-chain", arguments.c_str(), nullptr);
    if (!handles->module)
        return nullptr;
    // WaitFor releases the lock, so OnGlobal can add the node during the wait.
    if (!impl.WaitFor([&] { return impl.NodeNamed(controlNode).has_value(); }, kNodeLimitNs)) {
        handles->Release();
        return nullptr;
    }
    handles->node = static_cast<pw_proxy*>(
        pw_registry_bind(impl.registry, *impl.NodeNamed(controlNode), PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
    if (!handles->node) {
        handles->Release();
        return nullptr;
    }
    return std::unique_ptr<FilterChain>(new FilterChain(shared_from_this(), std::move(handles)));
}

FilterChain::FilterChain(std::shared_ptr<PipeWireConnection> connection, std::unique_ptr<Handles> handles)
    : m_connection(std::move(connection)), m_handles(std::move(handles))
{
}

FilterChain::~FilterChain()
{
    // The proxy and module are destroyed while holding the loop lock, like every other access to
    // server objects.
    LoopLock lock(m_connection->m_impl->loop);
    m_handles->Release();
}

bool FilterChain::Alive() const
{
    LoopLock lock(m_connection->m_impl->loop);
    // Reports only that the server connection is intact, not whether this module or node still
    // exists.
    return !m_connection->m_impl->broken;
}

bool FilterChain::SetControls(const std::vector<std::pair<std::string, float>>& controls)
{
    PipeWireConnection::Impl& impl = *m_connection->m_impl;
    LoopLock lock(impl.loop);
    if (impl.broken || !m_handles->node)
        return false;
    // Sized at 1024 bytes plus 256 per control; two controls, for example, get a 1536-byte buffer.
    std::vector<uint8_t> buffer(1024 + 256 * controls.size());
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer.data(), static_cast<uint32_t>(buffer.size()));
    spa_pod_frame object{};
    spa_pod_frame params{};
    spa_pod_builder_push_object(&builder, &object, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props);
    // The controls form one struct under the params property, alternating a name string and a
    // float value for each pair.
    spa_pod_builder_prop(&builder, SPA_PROP_params, 0);
    spa_pod_builder_push_struct(&builder, &params);
    for (const auto& [name, value] : controls) {
        spa_pod_builder_string(&builder, name.c_str());
        spa_pod_builder_float(&builder, value);
    }
    spa_pod_builder_pop(&builder, &params);
    const auto* param = static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &object));
    if (!param)
        return false;
    pw_node_set_param(reinterpret_cast<pw_node*>(m_handles->node), SPA_PARAM_Props, 0, param);
    // The round trip confirms the server processed the request; the result reflects only that
    // confirmation arriving in time.
    return impl.Sync();
}
