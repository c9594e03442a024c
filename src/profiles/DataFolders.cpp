#include "profiles/DataFolders.h"

#include "platform/ProgramFiles.h"
#include "platform/UserFolders.h"

#include <sys/stat.h>

#include <mutex>
#include <set>
#include <system_error>

namespace {

// The data holds what the user recorded (keystrokes among it): its folders
// and files are the user's alone.
constexpr mode_t kPrivateBits = S_IRWXG | S_IRWXO;
// Far more than a data folder holds; the walk of an odd one stops there.
constexpr int kMaxFixedEntries = 100000;

// Group and other bits off (a file or folder of another user stays as it is).
void MakePrivate(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode) || (info.st_mode & kPrivateBits) == 0)
        return;
    ::chmod(path.c_str(), info.st_mode & 07777 & ~kPrivateBits);
}

void CreateFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (!folder.parent_path().empty())
        std::filesystem::create_directories(folder.parent_path(), ec);
    ::mkdir(folder.c_str(), S_IRWXU);
}

// Folders and files made by versions that left them readable to everyone.
void MakeTreePrivate(const std::filesystem::path& root)
{
    MakePrivate(root);
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied,
                                                     ec);
    int entries = 0;
    for (; !ec && it != std::filesystem::recursive_directory_iterator() && entries < kMaxFixedEntries;
         it.increment(ec), ++entries)
        MakePrivate(it->path());
}

// Once per data root and process: the first time the program asks for it.
void MakePrivateOnce(const std::filesystem::path& root)
{
    static std::mutex lock;
    static std::set<std::filesystem::path> done;
    const std::lock_guard guard(lock);
    if (done.insert(root).second)
        MakeTreePrivate(root);
}

} // namespace

CDataFolders::CDataFolders(std::filesystem::path appDataRoot, std::filesystem::path defaultDataFolder)
    : m_root(appDataRoot.empty() ? DefaultAppDataRoot() : std::move(appDataRoot))
    , m_defaultData(defaultDataFolder.empty() ? ProgramFiles::DataFolder("DefaultData") : std::move(defaultDataFolder))
{
}

std::filesystem::path CDataFolders::GetAppDataRoot() const
{
    CreateFolder(m_root);
    MakePrivateOnce(m_root);
    return m_root / "";
}

std::filesystem::path CDataFolders::GetDeviceDataFolder(std::string_view folderName) const
{
    const std::filesystem::path folder = GetAppDataRoot() / folderName;
    CreateFolder(folder);
    return folder / "";
}

std::filesystem::path CDataFolders::GetDefaultDataFolder() const { return m_defaultData / ""; }

std::filesystem::path CDataFolders::GetDefaultFile(std::string_view folderName) const
{
    return GetDefaultDataFolder() / (std::string(folderName) + ".Json");
}

std::filesystem::path CDataFolders::DefaultAppDataRoot() { return UserFolders::AppDataRoot(); }
