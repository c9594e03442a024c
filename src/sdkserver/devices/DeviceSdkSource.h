#pragma once

#include "sdkserver/SdkControllerSource.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDeviceManager;
class HidBackend;
class SdkServer;

// The connected products as SDK controllers, over the device manager's pages.
// Every change a client makes goes through the product's lighting session
// (profile in memory, preview, device write on the product's worker); only
// SAVEMODE keeps it in the profile file. Colours sent faster than a product
// takes them wait in one slot per LED: the newest state wins. The keyboard
// and the headset take a colour per LED; the others one for the product.
//
// Made, refreshed and destroyed on the device manager's thread; the server's
// calls come on its own thread. Stop the server before the source goes, and
// the source before the device manager.
class DeviceSdkSource : public SdkControllerSource {
public:
    DeviceSdkSource(CDeviceManager& devices, HidBackend& backend);
    ~DeviceSdkSource() override;
    DeviceSdkSource(const DeviceSdkSource&) = delete;
    DeviceSdkSource& operator=(const DeviceSdkSource&) = delete;

    // Looks at the products every interval (and now) and tells server when
    // the list changed (a product came or went, its effects or profiles changed).
    void Watch(SdkServer* server, std::chrono::milliseconds interval = std::chrono::milliseconds(500));
    // Takes the connected products now; true when the list changed.
    bool Refresh();

    SdkControllerSnapshot Controllers() override;
    void UpdateMode(const SdkController& controller, size_t mode, const SdkMode& settings, bool save) override;
    void SetLedColors(const SdkController& controller, size_t firstLed, std::span<const SdkColor> colors) override;
    void SetCustomMode(const SdkController& controller) override;
    std::vector<std::string> ProfileNames() override;
    void LoadProfile(std::string_view name) override;

private:
    struct Product;
    struct LedStream;

    std::shared_ptr<Product> Find(uint64_t sourceId);
    // Whether the product takes changes now (lighting control on); logs a refusal.
    static bool Takes(const Product& product, const char* what);
    void ShowRegionColour(const Product& product, SdkColor colour, bool save);
    void SendLedColours(const std::shared_ptr<Product>& product, size_t firstLed, std::span<const SdkColor> colors);

    CDeviceManager& m_devices;
    HidBackend& m_backend;
    std::mutex m_lock;
    std::vector<std::shared_ptr<Product>> m_products;
    std::vector<std::string> m_profileNames;
    uint64_t m_nextId = 1;
    SdkServer* m_server = nullptr;
    QObject m_owner;
    QTimer m_timer;
};
