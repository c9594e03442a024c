/*
 * Emulates a HID backend with one SimProduct per kind, all built in the constructor and kept for
 * the backend's whole life. The mouse and mouse receiver share one SimMemory, and so do the
 * keyboard and keyboard receiver. Node listing, lookup and open work from each product's HidNode
 * record. Opening, output reports, plugging and injected input go to the single SimService, and
 * every real plug change notifies m_nodeSignal. State files see the memories through a per-family
 * pointer table, and fault plans wake the service through an armed listener that the destructor
 * clears.
 */
#include "sim/SimHidBackend.h"

#include "sim/SimHeadsetFirmware.h"
#include "sim/SimKeyboardFirmware.h"
#include "sim/SimMouseFirmware.h"
#include "sim/SimMousePadFirmware.h"
#include "sim/SimStateFile.h"

#include <cerrno>
#include <csignal>

namespace {

// Relies on kinds being numbered densely from 0, so each kind has its own slot in m_products,
// which is sized by kAllSimProductKinds.
size_t Index(SimProductKind kind) { return static_cast<size_t>(kind); }

void IgnoreSigpipeIfDefault()
{
    struct sigaction current {};
    // The handler is replaced only when SIGPIPE is at its default and has no SA_SIGINFO handler,
    // so a handler the program installed itself is kept; if the query fails, nothing is changed.
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL
        && !(current.sa_flags & SA_SIGINFO)) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, nullptr);
    }
}

// Joins the names in kAllSimProductKinds order with ", ", for the ParseKinds error messages.
std::string KnownNames()
{
    std::string names;
    for (SimProductKind kind : kAllSimProductKinds) {
        if (!names.empty())
            names += ", ";
        names += SimKindName(kind);
    }
    return names;
}

SimStateFile::Memories MemoriesOf(const std::array<std::unique_ptr<SimProduct>, kAllSimProductKinds.size()>& products)
{
    SimStateFile::Memories memories{};
    for (const auto& product : products)
        memories[static_cast<size_t>(SimKindFamily(product->Kind()))] = &product->Memory();
    return memories;
}

} // namespace

SimHidBackend::SimHidBackend(const std::vector<SimProductKind>& plugged)
{
    IgnoreSigpipeIfDefault();
    // Each memory is made once and handed to both the cable and receiver firmware, so a write
    // through the receiver shows on the cable product and in saved state.
    auto mouse = SimMouseFirmware::NewMemory();
    auto keyboard = SimKeyboardFirmware::NewMemory();
    auto make = [this](SimProductKind kind, std::unique_ptr<SimFirmware> firmware) {
        m_products[Index(kind)] = std::make_unique<SimProduct>(kind, std::move(firmware));
    };
    make(SimProductKind::Mouse, std::make_unique<SimMouseFirmware>(mouse, false));
    make(SimProductKind::MouseReceiver, std::make_unique<SimMouseFirmware>(mouse, true));
    make(SimProductKind::Keyboard, std::make_unique<SimKeyboardFirmware>(keyboard, false));
    make(SimProductKind::KeyboardReceiver, std::make_unique<SimKeyboardFirmware>(keyboard, true));
    // With nullptr, the pad firmware builds its own factory memory.
    make(SimProductKind::MousePad, std::make_unique<SimMousePadFirmware>(nullptr, false));
    make(SimProductKind::Headset, std::make_unique<SimHeadsetFirmware>(nullptr, false));
    // Made after the products and before the listeners and Plug calls, all of which use it.
    m_service = std::make_unique<SimService>();
    for (const auto& product : m_products)
        product->Faults().SetArmedListener([service = m_service.get()] { service->Wake(); });
    // A kind named twice here is plugged once; the second Plug returns false and is ignored.
    for (SimProductKind kind : plugged)
        Plug(kind);
}

SimHidBackend::~SimHidBackend()
{
    // Without this, a fault plan armed during teardown would call Wake on a service that is
    // already gone.
    for (const auto& product : m_products)
        product->Faults().SetArmedListener({});
}

std::optional<std::vector<SimProductKind>> SimHidBackend::ParseKinds(std::string_view list, std::string* error)
{
    std::vector<SimProductKind> kinds;
    auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    size_t start = 0;
    // Using <= lets an empty last segment be checked: "mouse," gives a second, empty name at start
    // 6 and fails, and "" fails at once.
    while (start <= list.size()) {
        const size_t comma = list.find(',', start);
        const size_t end = comma == std::string_view::npos ? list.size() : comma;
        std::string_view name = list.substr(start, end - start);
        // Only spaces are trimmed, so " mouse " matches but a tab stays part of the name and fails
        // the lookup.
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name.empty())
            return fail("The list of emulated products has an empty name; use one of: " + KnownNames() + ".");
        const auto kind = SimKindFromName(name);
        if (!kind) {
            return fail("\"" + std::string(name) + "\" is not an emulated product; use one of: " + KnownNames()
                        + ".");
        }
        // A linear scan is enough for the few kinds; "mouse,mouse" fails on the second name.
        for (SimProductKind seen : kinds) {
            if (seen == *kind)
                return fail("\"" + std::string(name) + "\" is named twice in the list of emulated products.");
        }
        kinds.push_back(*kind);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return kinds;
}

// Must build the same string as SimProduct's constructor, or Find would never match a path made
// here.
std::string SimHidBackend::NodePath(SimProductKind kind) { return "sim:" + std::string(SimKindName(kind)); }

bool SimHidBackend::LoadState(const std::string& file, std::string* error)
{
    return SimStateFile::Load(file, MemoriesOf(m_products), error);
}

bool SimHidBackend::LoadStateOrSetAside(const std::string& file, std::string* keptAs, std::string* error)
{
    return SimStateFile::LoadOrSetAside(file, MemoriesOf(m_products), keptAs, error);
}

bool SimHidBackend::SaveState(const std::string& file, std::string* error) const
{
    return SimStateFile::Save(file, MemoriesOf(m_products), error);
}

// Nodes come in m_products order, and unplugged products are left out.
std::vector<HidNode> SimHidBackend::ListNodes()
{
    std::vector<HidNode> nodes;
    for (const auto& product : m_products) {
        if (product->Plugged())
            nodes.push_back(product->Node());
    }
    return nodes;
}

// Matches plugged and unplugged products alike. QueryNode filters out unplugged ones, and OpenNode
// passes them on to Connect.
SimProduct* SimHidBackend::Find(const std::string& devicePath)
{
    for (const auto& product : m_products) {
        if (product->Node().devicePath == devicePath)
            return product.get();
    }
    return nullptr;
}

std::optional<HidNode> SimHidBackend::QueryNode(const std::string& devicePath)
{
    SimProduct* product = Find(devicePath);
    if (!product || !product->Plugged())
        return std::nullopt;
    return product->Node();
}

UniqueFd SimHidBackend::OpenNode(const std::string& devicePath, bool read, bool write)
{
    SimProduct* product = Find(devicePath);
    if (!product) {
        // Sets errno like a missing device file, for callers that report errno after an empty
        // UniqueFd.
        errno = ENOENT;
        return UniqueFd();
    }
    return m_service->Connect(*product, read, write);
}

bool SimHidBackend::SetOutputReport(int fd, const uint8_t* report, size_t length)
{
    return m_service->Output(fd, report, length);
}

bool SimHidBackend::Plug(SimProductKind kind)
{
    SimProduct& product = Product(kind);
    // Watchers are notified only on a real change, not on a repeated Plug.
    if (product.Plugged())
        return false;
    m_service->Plug(product);
    m_nodeSignal.Notify();
    return true;
}

bool SimHidBackend::Unplug(SimProductKind kind)
{
    SimProduct& product = Product(kind);
    if (!product.Plugged())
        return false;
    m_service->Unplug(product);
    m_nodeSignal.Notify();
    return true;
}

bool SimHidBackend::IsPlugged(SimProductKind kind) const { return m_products[Index(kind)]->Plugged(); }

SimProduct& SimHidBackend::Product(SimProductKind kind) { return *m_products[Index(kind)]; }

SimMemory& SimHidBackend::Memory(SimProductKind kind) { return Product(kind).Memory(); }

bool SimHidBackend::InjectEvent(SimProductKind kind, uint16_t code)
{
    SimProduct& product = Product(kind);
    // The three bytes are the report ID and then the code low byte first: 0x1234 gives {id, 0x34,
    // 0x12}.
    const auto report = product.EventReport(code);
    return m_service->SendInput(product, report.data(), report.size());
}

bool SimHidBackend::SendInputReport(SimProductKind kind, const uint8_t* report, size_t length)
{
    return m_service->SendInput(Product(kind), report, length);
}

void SimHidBackend::ResetToFactory()
{
    for (const auto& product : m_products) {
        // Receivers are skipped because their memory belongs to the cable product, whose own reset
        // restores it; the pad and headset are not receivers and reset themselves.
        if (!product->Firmware().IsReceiver())
            product->Firmware().ResetToFactory();
    }
}

void SimHidBackend::SetSpontaneousInput(SimProductKind kind, uint32_t perSecond)
{
    m_service->SetSpontaneousInput(Product(kind), perSecond);
}

void SimHidBackend::SetSpontaneousInput(uint32_t perSecond)
{
    // Goes through SetSpontaneousInput for each kind, so each product gets the same rate.
    for (SimProductKind kind : kAllSimProductKinds)
        SetSpontaneousInput(kind, perSecond);
}

const SimViolations& SimHidBackend::Violations(SimProductKind kind) { return Product(kind).Violations(); }

uint32_t SimHidBackend::TotalViolations() const
{
    uint32_t total = 0;
    for (const auto& product : m_products)
        total += product->Violations().Total();
    return total;
}

std::string SimHidBackend::DescribeViolations() const
{
    std::string text;
    for (const auto& product : m_products) {
        if (product->Violations().Total() == 0)
            continue;
        if (!text.empty())
            text += "; ";
        // Gives "kind: description", with products joined by "; " and products with no violations
        // left out.
        text += std::string(SimKindName(product->Kind())) + ": " + product->Violations().Describe();
    }
    return text;
}
