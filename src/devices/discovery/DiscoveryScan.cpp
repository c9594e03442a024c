/*
 * Runs the two halves of a discovery pass over the slot table. Fill copies the enumerator's path
 * list under the list guard and then offers each path under the slot guard. A path is skipped when
 * it is cached as unmatched or already held; otherwise it is pre-matched, recognised, and its node
 * instance is recorded. Probe works the other way: it reads each connected slot's path and
 * instance under the guard, queries the node without the guard, and clears the slot when the node
 * no longer matches. Callbacks always run without the slot guard held.
 */
#include "devices/discovery/DiscoveryScan.h"

#include "hid/DeviceRecognizer.h"
#include "hid/HidBackend.h"
#include "hid/HidPath.h"
#include "hid/SupportedDeviceTable.h"

#include <algorithm>
#include <string>
#include <vector>

DiscoveryScan::DiscoveryScan(HidBackend& backend)
    : m_backend(backend), m_list(backend), m_slots(SupportedDeviceTable::MakeSlots()), m_count(m_slots.size()),
      m_instances(m_count)
{
}

bool DiscoveryScan::AnyFree() const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_slots.begin(), m_slots.end(), [](const DeviceSlot& s) { return s.IsFree(); });
}

bool DiscoveryScan::Fill(const SlotChanged& arrived)
{
    std::vector<std::string> paths;
    {
        std::lock_guard lock(m_listMutex);
        if (!m_list.Enumerate())
            return false;
        paths = m_list.Paths();
        // The paths are copied before the list is released, so the per-path work below does not
        // hold the list guard.
        m_list.ReleaseList();
    }
    for (const std::string& path : paths) {
        std::optional<size_t> taken;
        {
            std::lock_guard lock(m_mutex);
            // The unmatched cache is valid only for the set of free slots it was built against. A
            // path rejected before might suit a slot freed since, so any change to the free set
            // empties the cache.
            if (std::vector<bool> free = FreeSlotsLocked(); free != m_unmatchedFree) {
                m_unmatched.clear();
                m_unmatchedFree = std::move(free);
            }
            // One interface fills one slot: the keyboard's paths also suit the receiver's free rows.
            if (m_unmatched.contains(path) || HeldLocked(path))
                continue;
            if (!DeviceRecognizer::PreMatch(path, m_slots)) {
                m_unmatched.insert(path);
                continue;
            }
            // Recognize returns the index of the slot the path took, or nothing.
            taken = DeviceRecognizer::Recognize(path, m_slots, m_backend);
            if (taken) {
                // The node instance is kept so that Probe can tell a re-plugged node at the same
                // path. It is left empty when the node query fails.
                const auto node = m_backend.QueryNode(std::string(HidPath::NodePart(path)));
                m_instances[*taken] = node ? node->instance : std::string();
            }
        }
        // The callback runs outside the guard. When it returns false, the remaining paths are not
        // offered, but the cache pruning below still runs.
        if (taken && arrived && !arrived(*taken))
            break;
    }
    std::lock_guard lock(m_mutex);
    // A cache larger than the current list must hold paths that are gone. For example, 5 cached
    // paths against 4 listed ones means at least one can be dropped.
    if (m_unmatched.size() > paths.size())  // nodes went away
        std::erase_if(m_unmatched, [&paths](const std::string& path) {
            return std::find(paths.begin(), paths.end(), path) == paths.end();
        });
    return true;
}

std::vector<bool> DiscoveryScan::FreeSlotsLocked() const
{
    std::vector<bool> free(m_count);
    for (size_t i = 0; i < m_count; ++i)
        free[i] = m_slots[i].IsFree();
    return free;
}

bool DiscoveryScan::HeldLocked(const std::string& path) const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [&path](const DeviceSlot& s) { return s.connected != 0 && s.path == path; });
}

bool DiscoveryScan::AnyConnected() const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_slots.begin(), m_slots.end(), [](const DeviceSlot& s) { return s.connected != 0; });
}

void DiscoveryScan::Probe(const SlotChanged& removed)
{
    for (size_t i = 0; i < m_count; ++i) {
        std::string path;
        std::string instance;
        {
            std::lock_guard lock(m_mutex);
            if (m_slots[i].connected == 0)
                continue;
            path = m_slots[i].path;
            instance = m_instances[i];
        }
        // The node query runs without the guard, so Fill and the slot readers are not blocked
        // while the backend answers.
        const auto node = m_backend.QueryNode(std::string(HidPath::NodePart(path)));
        // The slot stays only if the node still exists with the same instance and the same vendor,
        // product and interface encoded in the slot's path.
        if (node && node->instance == instance && node->vendorId == HidPath::VendorId(path)
            && node->productId == HidPath::ProductId(path) && node->interfaceNumber == HidPath::InterfaceNumber(path))
            continue;
        {
            std::lock_guard lock(m_mutex);
            // The slot is emptied before the callback, so the callback already sees it as free.
            m_slots[i].Clear();
            m_instances[i].clear();
        }
        // A false return stops the probe, and any later connected slots wait for the next pass.
        if (removed && !removed(i))
            return;
    }
}

DeviceSlotList DiscoveryScan::Slots() const
{
    std::lock_guard lock(m_mutex);
    return m_slots;
}

DeviceSlot DiscoveryScan::Slot(size_t index) const
{
    std::lock_guard lock(m_mutex);
    // An out-of-range index yields a default-constructed slot rather than failing.
    return index < m_slots.size() ? m_slots[index] : DeviceSlot{};
}
