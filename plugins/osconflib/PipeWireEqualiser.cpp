#include "PipeWireEqualiser.h"

#include "EqualiserGraph.h"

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
// How long the filter's node may take to appear after its module is loaded.
constexpr int64_t kNodeLimitNs = 2'000'000'000;

struct NodeInfo {
    std::string name;
    std::string mediaClass;
    std::string card;
};

std::string Lookup(const spa_dict* props, const char* key)
{
    const char* value = props ? spa_dict_lookup(props, key) : nullptr;
    return value ? value : "";
}

} // namespace

struct PipeWireEqualiser::Impl {
    Target target;
    std::array<double, kBands> gains{};
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_registry* registry = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    std::map<uint32_t, NodeInfo> nodes;
    int pendingSeq = -1;
    bool synced = false;
    bool broken = false;
    pw_impl_module* module = nullptr;
    pw_proxy* sinkNode = nullptr;
    uint32_t sinkNodeId = SPA_ID_INVALID;

    ~Impl() { Close(); }

    // All calls below with the loop locked.
    bool Open();
    void Close();
    // Waits (unlocking the loop) until done() holds or the time is up.
    bool WaitFor(const std::function<bool()>& done, int64_t limitNs);
    bool Sync();
    std::optional<std::string> TargetName() const;
    std::optional<uint32_t> NodeNamed(std::string_view name) const;
    bool Load();
    void Unload();
    bool SendGain(int band);

    static void OnDone(void* data, uint32_t id, int seq);
    static void OnError(void* data, uint32_t id, int seq, int res, const char* message);
    static void OnGlobal(void* data, uint32_t id, uint32_t permissions, const char* type, uint32_t version,
                         const spa_dict* props);
    static void OnGlobalRemove(void* data, uint32_t id);
};

void PipeWireEqualiser::Impl::OnDone(void* data, uint32_t id, int seq)
{
    auto* impl = static_cast<Impl*>(data);
    if (id == PW_ID_CORE && seq == impl->pendingSeq)
        impl->synced = true;
    pw_thread_loop_signal(impl->loop, false);
}

void PipeWireEqualiser::Impl::OnError(void* data, uint32_t id, int /*seq*/, int res, const char* /*message*/)
{
    auto* impl = static_cast<Impl*>(data);
    if (id == PW_ID_CORE && res == -EPIPE)
        impl->broken = true;
    pw_thread_loop_signal(impl->loop, false);
}

void PipeWireEqualiser::Impl::OnGlobal(void* data, uint32_t id, uint32_t /*permissions*/, const char* type,
                                       uint32_t /*version*/, const spa_dict* props)
{
    auto* impl = static_cast<Impl*>(data);
    if (!type || std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0)
        return;
    std::string card = Lookup(props, "alsa.card");
    if (card.empty())
        card = Lookup(props, "api.alsa.pcm.card");
    impl->nodes[id] = NodeInfo{Lookup(props, PW_KEY_NODE_NAME), Lookup(props, PW_KEY_MEDIA_CLASS), card};
    pw_thread_loop_signal(impl->loop, false);
}

void PipeWireEqualiser::Impl::OnGlobalRemove(void* data, uint32_t id)
{
    auto* impl = static_cast<Impl*>(data);
    impl->nodes.erase(id);
    pw_thread_loop_signal(impl->loop, false);
}

bool PipeWireEqualiser::Impl::WaitFor(const std::function<bool()>& done, int64_t limitNs)
{
    timespec deadline{};
    pw_thread_loop_get_time(loop, &deadline, limitNs);
    while (!done() && !broken)
        if (pw_thread_loop_timed_wait_full(loop, &deadline) != 0)
            break;
    return done() && !broken;
}

bool PipeWireEqualiser::Impl::Sync()
{
    synced = false;
    pendingSeq = pw_core_sync(core, PW_ID_CORE, 0);
    return WaitFor([this] { return synced; }, kReplyLimitNs);
}

bool PipeWireEqualiser::Impl::Open()
{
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
    loop = pw_thread_loop_new("gd-equaliser", nullptr);
    if (!loop)
        return false;
    context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    if (!context || pw_thread_loop_start(loop) != 0)
        return false;
    pw_thread_loop_lock(loop);
    core = pw_context_connect(context, nullptr, 0);
    bool ok = core != nullptr;
    if (ok) {
        pw_core_add_listener(core, &coreListener, &coreEvents, this);
        registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
        ok = registry != nullptr;
    }
    if (ok) {
        pw_registry_add_listener(registry, &registryListener, &registryEvents, this);
        ok = Sync();
    }
    pw_thread_loop_unlock(loop);
    return ok;
}

void PipeWireEqualiser::Impl::Close()
{
    if (loop) {
        pw_thread_loop_lock(loop);
        Unload();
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

std::optional<uint32_t> PipeWireEqualiser::Impl::NodeNamed(std::string_view name) const
{
    for (const auto& [id, node] : nodes)
        if (node.name == name)
            return id;
    return std::nullopt;
}

std::optional<std::string> PipeWireEqualiser::Impl::TargetName() const
{
    for (const auto& [id, node] : nodes) {
        if (node.mediaClass != "Audio/Sink" || node.name == EqualiserGraph::kSinkName)
            continue;
        if (!target.sinkName.empty() ? node.name == target.sinkName
                                     : target.card && node.card == std::to_string(*target.card))
            return node.name;
    }
    return std::nullopt;
}

bool PipeWireEqualiser::Impl::Load()
{
    if (module)
        return true;
    const auto targetName = TargetName();
    if (!targetName || broken)
        return false;
    const std::string arguments = EqualiserGraph::ModuleArguments(gains, *targetName);
    module = pw_context_load_module(context, "libpipewire-module-filter-chain", arguments.c_str(), nullptr);
    if (!module)
        return false;
    if (!WaitFor([this] { return NodeNamed(EqualiserGraph::kSinkName).has_value(); }, kNodeLimitNs)) {
        Unload();
        return false;
    }
    sinkNodeId = *NodeNamed(EqualiserGraph::kSinkName);
    sinkNode = static_cast<pw_proxy*>(pw_registry_bind(registry, sinkNodeId, PW_TYPE_INTERFACE_Node,
                                                       PW_VERSION_NODE, 0));
    return sinkNode != nullptr;
}

void PipeWireEqualiser::Impl::Unload()
{
    if (sinkNode)
        pw_proxy_destroy(sinkNode);
    sinkNode = nullptr;
    sinkNodeId = SPA_ID_INVALID;
    if (module)
        pw_impl_module_destroy(module);
    module = nullptr;
}

bool PipeWireEqualiser::Impl::SendGain(int band)
{
    if (!sinkNode || broken)
        return false;
    const std::string control = EqualiserGraph::GainControl(band);
    std::array<uint8_t, 512> buffer{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer.data(), static_cast<uint32_t>(buffer.size()));
    spa_pod_frame object{};
    spa_pod_frame params{};
    spa_pod_builder_push_object(&builder, &object, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props);
    spa_pod_builder_prop(&builder, SPA_PROP_params, 0);
    spa_pod_builder_push_struct(&builder, &params);
    spa_pod_builder_string(&builder, control.c_str());
    spa_pod_builder_float(&builder, static_cast<float>(gains[static_cast<size_t>(band)]));
    spa_pod_builder_pop(&builder, &params);
    const auto* param = static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &object));
    if (!param)
        return false;
    pw_node_set_param(reinterpret_cast<pw_node*>(sinkNode), SPA_PARAM_Props, 0, param);
    return Sync();
}

std::unique_ptr<PipeWireEqualiser> PipeWireEqualiser::Connect(Target target)
{
    pw_init(nullptr, nullptr);
    auto impl = std::make_unique<Impl>();
    impl->target = std::move(target);
    if (!impl->Open()) {
        impl.reset();
        pw_deinit();
        return nullptr;
    }
    return std::unique_ptr<PipeWireEqualiser>(new PipeWireEqualiser(std::move(impl)));
}

PipeWireEqualiser::PipeWireEqualiser(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

PipeWireEqualiser::~PipeWireEqualiser()
{
    m_impl.reset();
    pw_deinit();
}

bool PipeWireEqualiser::Enable(bool on)
{
    pw_thread_loop_lock(m_impl->loop);
    bool ok = true;
    if (on)
        ok = m_impl->Load();
    else
        m_impl->Unload();
    pw_thread_loop_unlock(m_impl->loop);
    return ok;
}

bool PipeWireEqualiser::Enabled() const
{
    pw_thread_loop_lock(m_impl->loop);
    const bool loaded = m_impl->module != nullptr && !m_impl->broken;
    pw_thread_loop_unlock(m_impl->loop);
    return loaded;
}

bool PipeWireEqualiser::SetGain(int band, double db)
{
    if (band < 0 || band >= kBands)
        return false;
    pw_thread_loop_lock(m_impl->loop);
    m_impl->gains[static_cast<size_t>(band)] = EqualiserGraph::LimitGain(db);
    const bool ok = !m_impl->module || m_impl->SendGain(band);
    pw_thread_loop_unlock(m_impl->loop);
    return ok;
}

std::optional<double> PipeWireEqualiser::Gain(int band) const
{
    if (band < 0 || band >= kBands)
        return std::nullopt;
    pw_thread_loop_lock(m_impl->loop);
    const double gain = m_impl->gains[static_cast<size_t>(band)];
    pw_thread_loop_unlock(m_impl->loop);
    return gain;
}
