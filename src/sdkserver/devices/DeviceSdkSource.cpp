/*
 * Builds SDK controllers from the device manager's connected pages and routes client changes back
 * to each product's lighting session. Refresh runs once from Watch and then on each timer tick; it
 * rebuilds the product list under m_lock and reuses a Product whose page and identity are
 * unchanged. Controllers, Find, ProfileNames and LoadProfile copy from that list under the same
 * lock. Per-LED colours go through a Product's LedStream: callers merge into its slots, and at
 * most one Paint task per product drains them.
 */
#include "sdkserver/devices/DeviceSdkSource.h"

#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/discovery/DeviceOptionTable.h"
#include "devices/lighting/PreviewTables.h"
#include "devices/models/VarnokUSBDevice.h"
#include "hid/HidBackend.h"
#include "hid/HidPath.h"
#include "platform/DebugLog.h"
#include "profiles/TextConvert.h"
#include "sdkserver/SdkServer.h"
#include "sdkserver/devices/SdkProductController.h"

#include <QMetaObject>

#include <algorithm>
#include <array>
#include <optional>

namespace {

void Log(const std::string& text)
{
    if (DebugOutputEnabled())
        DebugOutput("sdk server: " + text);
}

// SdkColor holds red in its low byte, then green, then blue: 0x00332211 gives r 0x11, g 0x22, b
// 0x33.
Rgb RgbOf(SdkColor colour)
{
    return {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16)};
}

// What the preview shows: the colour at its level.
SdkColor Shown(const LedColour& led)
{
    // Each channel is scaled by the level: 200 at level 128 gives 25600 / 255 = 100.
    auto scale = [&](uint8_t c) { return static_cast<uint8_t>(c * led.level / 255); };
    return SdkRgb(scale(led.r), scale(led.g), scale(led.b));
}

} // namespace

// Colours waiting for the product's worker: the newest per LED (by the LED's number).
struct DeviceSdkSource::LedStream {
    std::mutex lock;
    std::vector<std::optional<Rgb>> leds;
    // True while a Paint task is queued; that task clears it when it drains the slots.
    bool posted = false;
};

struct DeviceSdkSource::Product {
    DeviceSession* page = nullptr;
    DeviceKind kind = DeviceKind::None;
    // What the controller was made from: a change of it makes a new list.
    std::string identity;
    // Built once per Product with its sourceId; Controllers copies it and fills in the live
    // lighting and colours.
    SdkController fixed;
    LedStream stream;
};

DeviceSdkSource::DeviceSdkSource(CDeviceManager& devices, HidBackend& backend) : m_devices(devices), m_backend(backend)
{
    // m_owner is the connection's context object, so the slot runs in its thread. The server is
    // told only when Refresh reports a change, and only after Watch has set it.
    QObject::connect(&m_timer, &QTimer::timeout, &m_owner, [this] {
        if (Refresh() && m_server)
            m_server->ControllersChanged();
    });
}

DeviceSdkSource::~DeviceSdkSource() = default;

void DeviceSdkSource::Watch(SdkServer* server, std::chrono::milliseconds interval)
{
    m_server = server;
    Refresh();
    m_timer.start(interval);
}

bool DeviceSdkSource::Refresh()
{
    // The slots are read before m_lock is taken; the lock then covers the lookups in m_products
    // and the swap at the end.
    const DeviceSlotList deviceSlots = m_devices.Slots();
    std::vector<std::shared_ptr<Product>> products;
    std::vector<std::string> profileNames;
    std::lock_guard lock(m_lock);
    for (size_t row = 0; row < DeviceOptionTable::kRowCount; ++row) {
        DeviceSession* page = m_devices.Page(static_cast<int>(row));
        // Listed once set up: attached, its effects read.
        if (!page || !page->State().connected || page->State().lightNames.empty())
            continue;
        const PageState& state = page->State();
        SdkProductFacts facts;
        facts.kind = state.kind;
        facts.effectNames = state.lightNames;
        facts.effectVisible = state.lightVisible;
        facts.ledCount = static_cast<size_t>(std::max(page->Model().LedCount(), 0));
        std::string node;
        for (size_t s = 0; s < deviceSlots.size(); ++s) {
            const DeviceSlot& slot = deviceSlots[s];
            // The first connected command slot that maps to this row gives the ids and location.
            // With none, location and node stay empty and no firmware is asked for.
            if (slot.connected && slot.role == kRoleCommand && CDeviceManager::OptionRowFor(s) == row) {
                facts.vendorId = slot.vendorId;
                facts.productId = slot.productId;
                node = std::string(HidPath::NodePart(slot.path));
                facts.location = "HID: " + node;
                break;
            }
        }
        // identity joins kind, location, LED count, each effect name (a hidden one ends in '-', as
        // in 'Static-') and each profile as 'p:name'. Any difference builds a new Product with a
        // new sourceId.
        std::string identity = std::to_string(static_cast<int>(facts.kind)) + '|' + facts.location + '|'
                               + std::to_string(facts.ledCount);
        for (size_t e = 0; e < facts.effectNames.size(); ++e)
            identity += '|' + facts.effectNames[e] + (e < facts.effectVisible.size() && !facts.effectVisible[e] ? "-" : "");
        for (const auto& name : state.profileNames) {
            const std::string text = WideToUtf8(name);
            identity += "|p:" + text;
            if (std::find(profileNames.begin(), profileNames.end(), text) == profileNames.end())
                profileNames.push_back(text);
        }

        // An unchanged product is reused as it is, so its sourceId, LED slots and any queued
        // colours survive.
        auto same = std::find_if(m_products.begin(), m_products.end(), [&](const auto& p) {
            return p->page == page && p->identity == identity;
        });
        if (same != m_products.end()) {
            products.push_back(*same);
            continue;
        }
        if (!node.empty())
            if (const auto found = m_backend.QueryNode(node))
                facts.firmware = found->version;
        auto product = std::make_shared<Product>();
        product->page = page;
        product->kind = facts.kind;
        product->identity = std::move(identity);
        product->fixed = SdkProductController::Build(facts, m_nextId++);
        // Slots run to the highest LED number plus one: LED values 0, 3 and 7 give eight slots, so
        // a slot is found by number, not by position.
        uint32_t places = 0;
        for (const SdkLed& led : product->fixed.leds)
            places = std::max(places, led.value + 1);
        product->stream.leds.resize(places);
        products.push_back(std::move(product));
    }
    // Pointers compare by object, so the list counts as changed when a product was rebuilt, added,
    // dropped or moved, or when the profile names differ.
    const bool changed = products != m_products || profileNames != m_profileNames;
    m_products = std::move(products);
    m_profileNames = std::move(profileNames);
    return changed;
}

SdkControllerSnapshot DeviceSdkSource::Controllers()
{
    // The list is copied under the lock and the models are read after it is released; the shared
    // pointers keep each Product alive meanwhile.
    std::vector<std::shared_ptr<Product>> products;
    {
        std::lock_guard lock(m_lock);
        products = m_products;
    }
    auto list = std::make_shared<SdkControllerList>();
    list->reserve(products.size());
    for (const auto& product : products) {
        SdkController controller = product->fixed;
        CVarnokUSBDevice& model = product->page->Model();
        SdkProductController::ShowLighting(controller, product->kind, model.GetLightInfoRecord());
        const LedColourList& leds = model.LedColours();
        for (size_t i = 0; i < controller.leds.size(); ++i)
            controller.colors[i] = Shown(leds.Get(controller.leds[i].value));
        list->push_back(std::move(controller));
    }
    return list;
}

std::shared_ptr<DeviceSdkSource::Product> DeviceSdkSource::Find(uint64_t sourceId)
{
    std::lock_guard lock(m_lock);
    // Linear search by sourceId; a controller from a list older than the last rebuild finds
    // nothing, and its call is dropped.
    for (const auto& product : m_products)
        if (product->fixed.sourceId == sourceId)
            return product;
    return nullptr;
}

bool DeviceSdkSource::Takes(const Product& product, const char* what)
{
    if (product.page->Model().LightControl() != 0)
        return true;
    Log(std::string(what) + " for " + product.fixed.name + " refused: lighting control is off");
    return false;
}

void DeviceSdkSource::UpdateMode(const SdkController& controller, size_t mode, const SdkMode& settings, bool save)
{
    const auto product = Find(controller.sourceId);
    // An unknown controller or a mode index past the fixed modes is ignored.
    if (!product || mode >= product->fixed.modes.size() || !Takes(*product, "a mode change"))
        return;
    const DeviceKind kind = product->kind;
    product->page->Lighting().Show(
        [kind, described = product->fixed.modes[mode], settings](LightInfoRecord& record) {
            record = SdkProductController::ModeLighting(kind, described, settings, record);
        },
        save);
}

void DeviceSdkSource::SetCustomMode(const SdkController& controller)
{
    const auto product = Find(controller.sourceId);
    if (!product || !Takes(*product, "the custom mode"))
        return;
    const auto mode = SdkProductController::CustomMode(product->fixed);
    if (!mode)
        return;
    const uint8_t effect = static_cast<uint8_t>(product->fixed.modes[*mode].value);
    product->page->Lighting().Show([effect](LightInfoRecord& record) { record.selectItem = effect; }, false);
}

void DeviceSdkSource::SetLedColors(const SdkController& controller, size_t firstLed, std::span<const SdkColor> colors)
{
    const auto product = Find(controller.sourceId);
    if (!product || colors.empty() || firstLed >= product->fixed.leds.size() || !Takes(*product, "colours"))
        return;
    // The colours are cut to the LEDs left: with 10 LEDs, firstLed 8 and 5 colours, 2 are kept.
    colors = colors.first(std::min(colors.size(), product->fixed.leds.size() - firstLed));
    if (SdkProductController::TakesLedColours(product->kind))
        SendLedColours(product, firstLed, colors);
    else
        // One colour for the whole product: the last LED's.
        ShowRegionColour(*product, colors.back(), false);
}

void DeviceSdkSource::ShowRegionColour(const Product& product, SdkColor colour, bool save)
{
    // With a custom mode, the colour goes through ModeLighting with the record's current speed and
    // brightness. Without one, keep is true and only the record's red, green and blue change,
    // leaving the effect as it was.
    const auto statics = SdkProductController::CustomMode(product.fixed);
    const DeviceKind kind = product.kind;
    const SdkMode described = statics ? product.fixed.modes[*statics] : SdkMode{};
    product.page->Lighting().Show(
        [kind, described, colour, keep = !statics](LightInfoRecord& record) {
            SdkMode settings = described;
            settings.colors.assign(1, colour);
            settings.colorMode = SdkColorMode::ModeSpecific;
            settings.speed = record.speed;
            settings.brightness = record.light;
            if (keep) {
                record.red = static_cast<uint8_t>(colour);
                record.green = static_cast<uint8_t>(colour >> 8);
                record.blue = static_cast<uint8_t>(colour >> 16);
                return;
            }
            record = SdkProductController::ModeLighting(kind, described, settings, record);
        },
        save);
}

void DeviceSdkSource::SendLedColours(const std::shared_ptr<Product>& product, size_t firstLed,
                                     std::span<const SdkColor> colors)
{
    // Per-LED colours need the per-LED effect: switch to it first (not kept in the file).
    const auto custom = SdkProductController::CustomMode(product->fixed);
    // SetCustomMode is called only when the current effect differs, so a stream of colour updates
    // does not queue an effect change each time.
    if (custom
        && product->page->Model().GetLightInfoRecord().selectItem != product->fixed.modes[*custom].value)
        SetCustomMode(product->fixed);

    bool post = false;
    {
        std::lock_guard lock(product->stream.lock);
        for (size_t i = 0; i < colors.size(); ++i) {
            // Slots are by LED number: a number past the slots is skipped, and a later colour for
            // the same LED overwrites the earlier one.
            const size_t led = product->fixed.leds[firstLed + i].value;
            if (led < product->stream.leds.size())
                product->stream.leds[led] = RgbOf(colors[i]);
        }
        // Only the call that finds posted false queues a Paint; later calls just fill slots for
        // that task.
        post = !std::exchange(product->stream.posted, true);
    }
    if (!post)
        return;
    // One send waits at a time; it takes the newest colours when it runs.
    std::weak_ptr<Product> weak = product;
    product->page->Lighting().Paint([weak](CVarnokUSBDevice& model) {
        const auto owner = weak.lock();
        if (!owner)
            return;
        std::vector<std::pair<size_t, Rgb>> colours;
        {
            std::lock_guard lock(owner->stream.lock);
            // Slots are taken in LED order and cleared, and posted is reset under the same lock,
            // so a colour arriving after the drain queues a new task.
            for (size_t led = 0; led < owner->stream.leds.size(); ++led)
                if (auto& colour = owner->stream.leds[led]) {
                    colours.emplace_back(led, *colour);
                    colour.reset();
                }
            owner->stream.posted = false;
        }
        model.ShowHostColours(colours);
    });
}

std::vector<std::string> DeviceSdkSource::ProfileNames()
{
    std::lock_guard lock(m_lock);
    return m_profileNames;
}

void DeviceSdkSource::LoadProfile(std::string_view name)
{
    std::vector<std::shared_ptr<Product>> products;
    {
        std::lock_guard lock(m_lock);
        products = m_products;
    }
    // The name is matched exactly, as a wide string, against each product's profile list; a
    // product without that profile is left alone.
    const std::wstring wanted = Utf8ToWide(name);
    for (const auto& product : products) {
        if (!Takes(*product, "a profile load"))
            continue;
        product->page->Lighting().Run([wanted](CVarnokUSBDevice& model) {
            const auto& items = model.Profiles().Items();
            const auto found = std::find(items.begin(), items.end(), wanted);
            if (found == items.end())
                return;
            // Key changes not yet written keep their profile.
            if (model.HasPendingKeys()) {
                Log("a profile load refused: key changes are not written yet");
                return;
            }
            model.Profiles().SelectProfile(static_cast<int>(found - items.begin()));
            model.TakeListedProfile();
            model.ApplySelectedProfile();
        });
    }
}
