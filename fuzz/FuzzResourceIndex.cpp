// The skin's resource index ("res.xml"). Input: the file. The skin folder
// holds a layout, a folder, and links that lead out of it.
#include "FuzzSupport.h"

#include "ui/ResourceIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Built once per process: a layout inside the skin, a file in a sibling "outside" folder reached
// through a directory link and a file link, and a link to a file that does not exist. Errors go to
// ec, so where links cannot be made the skin simply has fewer of them.
QString SkinFolder()
{
    static const QString folder = [] {
        const std::filesystem::path root = fuzz::ScratchFolder::Path();
        const std::filesystem::path skin = root / "skin";
        std::error_code ec;
        std::filesystem::create_directories(skin / "XML", ec);
        std::filesystem::create_directories(root / "outside", ec);
        fuzz::WriteFile(skin / "XML" / "MainWnd.xml", "<ui/>");
        fuzz::WriteFile(root / "outside" / "secret.xml", "<ui/>");
        std::filesystem::create_directory_symlink(root / "outside", skin / "XML" / "out", ec);
        std::filesystem::create_symlink(root / "outside" / "secret.xml", skin / "linked.xml", ec);
        std::filesystem::create_symlink(root / "missing.xml", skin / "dangling.xml", ec);
        // The canonical form is kept so that the prefix check below compares canonical paths on
        // both sides; a temp folder reached through a link would otherwise never match.
        return QFileInfo(QString::fromStdString(skin.string())).canonicalFilePath();
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString skin = SkinFolder();
    fuzz::WriteFile((skin + QStringLiteral("/res.xml")).toStdString(), fuzz::Text(data, size));

    ResourceIndex index;
    const bool loaded = index.Load(skin);
    // A failed load must leave the index empty.
    fuzz::Require(loaded || index.Size() == 0);
    for (const QString& name : index.Names()) {
        const std::optional<QString> path = index.FilePath(name);
        if (!path)
            continue;
        // Whatever the index names lies inside the skin.
        const QString canonical = QFileInfo(*path).canonicalFilePath();
        // An empty canonical path means the target does not exist, as with the dangling link, and
        // passes. Otherwise the target is the skin itself or below it; the appended '/' keeps a
        // sibling such as "skin2" from passing the prefix test.
        fuzz::Require(canonical.isEmpty() || canonical == skin || canonical.startsWith(skin + u'/'));
    }
    return 0;
}
