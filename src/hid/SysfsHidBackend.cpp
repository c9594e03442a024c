/*
 * Lists the hidraw class entries under the sysfs root and turns each into a HidNode. It follows
 * the entry's device link to the HID device folder, reads its uevent and report descriptor, and
 * walks up to a USB interface for the interface number and version. Entries keeps the class folder
 * open across calls. Node serves a node from m_known while the entry's inode is unchanged, and
 * otherwise calls ReadNode. ListNodes sorts the listing, collects the nodes and forgets cached
 * entries that are no longer listed; QueryNode does the same for one /dev path. One mutex guards
 * the folder handle and another guards the cache.
 */
#include "hid/SysfsHidBackend.h"

#include "hid/UdevNodeMonitor.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxSysfsFile = 65536;

// Gives the file's bytes, or nullopt when it cannot be opened; a read error partway through
// returns what was read so far.
std::optional<std::string> ReadSmallFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    // Reading stops once the text has reached kMaxSysfsFile, so a larger file yields only its
    // first part, up to one buffer past the cap.
    while (in && text.size() < kMaxSysfsFile) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    return text;
}

// strtoul in base 16 takes leading blanks and a 0x prefix and ignores anything after the digits,
// so the newline ending a sysfs attribute does not matter; nullopt only when no digits were read
// or the value overflowed.
std::optional<unsigned long> ParseHex(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (errno != 0 || end == text.c_str())
        return std::nullopt;
    return value;
}

std::optional<unsigned long> ReadHexFile(const fs::path& path)
{
    auto text = ReadSmallFile(path);
    if (!text)
        return std::nullopt;
    return ParseHex(*text);
}

struct Uevent {
    std::string hidId;
    std::string phys;
};

// The last HID_ID and HID_PHYS lines win; a missing one stays empty, which ParseHidId and
// InterfaceFromPhys then reject.
Uevent ParseUevent(const std::string& text)
{
    Uevent ev;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("HID_ID="))
            ev.hidId = line.substr(7);
        else if (line.starts_with("HID_PHYS="))
            ev.phys = line.substr(9);
    }
    return ev;
}

// HID_ID is "BBBB:VVVVVVVV:PPPPPPPP" in hex.
bool ParseHidId(const std::string& id, uint16_t& vendor, uint16_t& product)
{
    // The vendor is the text between the first two colons and the product is everything after the
    // second: "0003:00001234:00005678" gives 0x1234 and 0x5678, keeping the low 16 bits of each.
    const auto first = id.find(':');
    // Without a first colon the second search starts at npos and fails too, so the check below
    // covers both.
    const auto second = id.find(':', first == std::string::npos ? first : first + 1);
    if (first == std::string::npos || second == std::string::npos)
        return false;
    const auto v = ParseHex(id.substr(first + 1, second - first - 1));
    const auto p = ParseHex(id.substr(second + 1));
    if (!v || !p)
        return false;
    vendor = static_cast<uint16_t>(*v & 0xFFFF);
    product = static_cast<uint16_t>(*p & 0xFFFF);
    return true;
}

// "usb-0000:00:14.0-1/input1" or "gd-uhid-bridge/input3": the number after the last "/input".
std::optional<uint16_t> InterfaceFromPhys(const std::string& phys)
{
    // Digits must run from "/input" to the end: "…/input12" gives 12, while "…/input" or
    // "…/input1a" give nullopt.
    const auto at = phys.rfind("/input");
    if (at == std::string::npos)
        return std::nullopt;
    const std::string digits = phys.substr(at + 6);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return static_cast<uint16_t>(std::strtoul(digits.c_str(), nullptr, 10) & 0xFFFF);
}

// The version of a node without a USB parent: the input device the HID core
// made for it carries the version it was created with.
std::optional<uint16_t> VersionFromInputChild(const fs::path& hidDevice)
{
    std::error_code ec;
    // The first input child with a readable id/version wins; a missing input folder sets ec and
    // yields no entries at all.
    for (const auto& entry : fs::directory_iterator(hidDevice / "input", ec)) {
        if (auto v = ReadHexFile(entry.path() / "id" / "version"))
            return static_cast<uint16_t>(*v & 0xFFFF);
    }
    return std::nullopt;
}

} // namespace

SysfsHidBackend::SysfsHidBackend(std::string sysRoot, std::string devRoot)
    : m_sysRoot(std::move(sysRoot)), m_devRoot(std::move(devRoot)), m_classDir(m_sysRoot / "class" / "hidraw")
{
}

// Uses lstat, so this is the inode of the class entry itself and not of its target; gives 0 when
// the entry is gone, and 0 never matches a cached entry.
ino_t SysfsHidBackend::EntryInode(const std::string& name) const
{
    struct stat info {};
    return ::lstat((m_classDir / name).c_str(), &info) == 0 ? info.st_ino : 0;
}

std::optional<HidNode> SysfsHidBackend::Node(const std::string& name, ino_t inode)
{
    // Inode 0 (unknown) skips the cache, and the node read below is then never kept.
    if (inode != 0) {
        std::lock_guard lock(m_cacheMutex);
        for (const KnownEntry& known : m_known)
            if (known.name == name && known.inode == inode)
                return known.node;
    }
    auto node = ReadNode(name, inode);
    std::lock_guard lock(m_cacheMutex);
    // ReadNode ran without m_cacheMutex held. Any cached node of this name is dropped even when
    // the read failed, so a replaced entry never serves the old facts.
    std::erase_if(m_known, [&name](const KnownEntry& known) { return known.name == name; });
    // Kept only when the entry read is still the one listed.
    if (node && inode != 0 && EntryInode(name) == inode)
        m_known.push_back(KnownEntry{name, inode, *node});
    return node;
}

std::vector<SysfsHidBackend::Entry> SysfsHidBackend::Entries()
{
    std::vector<Entry> entries;
    std::lock_guard lock(m_folderMutex);
    // The folder stays open between listings: opening walks the path, the
    // dearest part of a listing. An old descriptor of a folder that went away
    // (the hidraw module unloaded) lists nothing, so after an empty listing the
    // folder is opened anew: at once when it had entries before, else at most
    // once a second.
    const auto now = std::chrono::steady_clock::now();
    // A listing with entries followed by an empty one (m_emptyListings 1) reopens on the next
    // call. Once two or more listings in a row were empty, the folder is reopened only when
    // kReopenEmptyFolder has passed since it was last opened.
    if (m_folder && m_emptyListings > 0 && (m_emptyListings == 1 || now - m_folderOpened >= kReopenEmptyFolder))
        m_folder.reset();
    if (m_folder) {
        ::rewinddir(m_folder.get());
    } else {
        m_folder.reset(::opendir(m_classDir.c_str()));
        // Set on every attempt, failed ones included; a failed attempt leaves m_emptyListings as
        // it was.
        m_folderOpened = now;
        if (!m_folder)
            return entries;  // not there (yet): tried again next time
    }
    // Only names starting with "hidraw" count, which also drops "." and ".."; d_ino becomes the
    // cache key.
    while (const dirent* entry = ::readdir(m_folder.get())) {
        const std::string_view name(entry->d_name);
        if (name.starts_with("hidraw"))
            entries.push_back(Entry{std::string(name), entry->d_ino});
    }
    // Any non-empty listing resets the count to 0.
    m_emptyListings = entries.empty() ? m_emptyListings + 1 : 0;
    return entries;
}

std::optional<HidNode> SysfsHidBackend::ReadNode(const std::string& name, ino_t inode) const
{
    const fs::path entry = m_classDir / name;
    std::error_code ec;
    // Resolves the entry's device link to the HID device folder; a vanished entry makes this fail.
    const fs::path hidDevice = fs::canonical(entry / "device", ec);
    if (ec)
        return std::nullopt;
    auto uevent = ReadSmallFile(hidDevice / "uevent");
    auto descriptor = ReadSmallFile(hidDevice / "report_descriptor");
    // Both files are required, and a node whose HID_ID does not parse is dropped as well.
    if (!uevent || !descriptor)
        return std::nullopt;
    const Uevent ev = ParseUevent(*uevent);
    HidNode node;
    node.devicePath = (m_devRoot / name).string();
    if (!ParseHidId(ev.hidId, node.vendorId, node.productId))
        return std::nullopt;
    node.reportDescriptor.assign(descriptor->begin(), descriptor->end());
    // The entry inode plus the HID device folder: a device bound again gets a new inode and so a
    // new instance, even in the same folder.
    node.instance = std::to_string(inode) + ":" + hidDevice.string();

    // Above a USB HID device: the interface directory, then the USB device.
    bool fromUsb = false;
    // The walk stops at the canonical sysfs root or at "/", which has no relative path left. When
    // the root cannot be resolved, ec is set, the walk is skipped and the node counts as not from
    // USB.
    const fs::path root = fs::canonical(m_sysRoot, ec);
    for (fs::path dir = hidDevice.parent_path(); !ec && dir.has_relative_path() && dir != root;
         dir = dir.parent_path()) {
        // The first ancestor with bInterfaceNumber is taken as the USB interface, and bcdDevice is
        // read from its parent; when that file is missing, version is left as it was.
        if (auto number = ReadHexFile(dir / "bInterfaceNumber")) {
            node.interfaceNumber = static_cast<uint16_t>(*number & 0xFFFF);
            if (auto bcd = ReadHexFile(dir.parent_path() / "bcdDevice"))
                node.version = static_cast<uint16_t>(*bcd & 0xFFFF);
            fromUsb = true;
            break;
        }
    }
    if (!fromUsb) {
        // Without such an ancestor, the interface number comes from HID_PHYS and the version from
        // the input child, each 0 when not found.
        node.interfaceNumber = InterfaceFromPhys(ev.phys).value_or(0);
        node.version = VersionFromInputChild(hidDevice).value_or(0);
    }
    return node;
}

std::vector<HidNode> SysfsHidBackend::ListNodes()
{
    std::vector<Entry> entries = Entries();
    // hidraw2 before hidraw10, as the kernel numbers them.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
    });
    std::vector<HidNode> nodes;
    // Entries whose node cannot be read are left out of the result.
    for (const Entry& entry : entries)
        if (auto node = Node(entry.name, entry.inode))
            nodes.push_back(std::move(*node));
    {
        // Entries that went away are forgotten.
        std::lock_guard lock(m_cacheMutex);
        // Keyed by name, so only names missing from this listing go; Node has already dropped
        // stale inodes of listed names.
        std::erase_if(m_known, [&entries](const KnownEntry& known) {
            return std::none_of(entries.begin(), entries.end(),
                                [&known](const Entry& entry) { return entry.name == known.name; });
        });
    }
    return nodes;
}

std::optional<HidNode> SysfsHidBackend::QueryNode(const std::string& devicePath)
{
    const fs::path path(devicePath);
    const std::string name = path.filename().string();
    // Only paths directly inside m_devRoot named hidraw* pass: with devRoot "/dev", "/dev/hidraw3"
    // maps to class entry hidraw3, while "/dev/input/hidraw3" is refused.
    if (!name.starts_with("hidraw") || path.parent_path() != m_devRoot)
        return std::nullopt;
    // An lstat that fails gives inode 0, so the node is read afresh and not cached.
    return Node(name, EntryInode(name));
}

UniqueFd SysfsHidBackend::OpenNode(const std::string& devicePath, bool read, bool write)
{
    // O_NONBLOCK makes reads return at once. With neither read nor write, the flags are replaced
    // by O_PATH | O_CLOEXEC, which drops O_NONBLOCK.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (read && write)
        flags |= O_RDWR;
    else if (write)
        flags |= O_WRONLY;
    else if (read)
        flags |= O_RDONLY;
    else
        flags = O_PATH | O_CLOEXEC;
    // When the open fails, the UniqueFd holds -1.
    return UniqueFd(::open(devicePath.c_str(), flags));
}

std::unique_ptr<HidNodeMonitor> SysfsHidBackend::WatchNodes()
{
    // A literal path comparison: any other root, even one leading to the same tree, gets no
    // monitor.
    if (m_sysRoot != "/sys")
        return nullptr;  // a test tree: nothing reports its changes
    return UdevNodeMonitor::Create();
}

bool SysfsHidBackend::SetOutputReport(int fd, const uint8_t* report, size_t length)
{
    // An fd below 0, a null buffer or an empty report is refused before any call.
    if (fd < 0 || report == nullptr || length == 0)
        return false;
    std::vector<uint8_t> copy(report, report + length);  // the ioctl may write back into it
    // HIDIOCSOUTPUT carries the length in its request code.
    if (::ioctl(fd, HIDIOCSOUTPUT(length), copy.data()) >= 0)
        return true;
    // When the ioctl fails, the untouched original bytes go out through write, and only a write of
    // every byte counts as success.
    const ssize_t written = ::write(fd, report, length);
    return written == static_cast<ssize_t>(length);
}
