// The update server's reply to one query, as the update list takes it.
// Input: the reply's body.
#include "FuzzSupport.h"

#include "update/UpdateItemBuilder.h"
#include "update/UpdateListModel.h"
#include "update/UpdatePaths.h"
#include "update/UpdateQuery.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The installer folder a reply's name leads to lies in the scratch folder.
    const std::string cache = (fuzz::ScratchFolder::Path() / "cache").string();
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view reply = fuzz::Text(data, size);
    static const std::filesystem::path installers = UpdatePaths::InstallerFolder();

    UpdateListModel model;
    const std::vector<UpdateItem> items = BuildUpdateItems({{0x320F, 0x221C, 0x0102}}, 0x01000005);
    model.Begin(items);
    size_t row = 0;
    for (uint32_t hex : {0u, 1u}) {
        for (uint32_t version : {0u, 0x0102u, 0xFFFFFFFFu}) {
            UpdateInfo info;
            if (!UpdateQuery::ParseReply(reply, version, hex, info))
                continue;
            // The installer a reply names stays in the installer folder.
            if (!info.installerPath.empty())
                fuzz::Require(std::filesystem::path(info.installerPath).parent_path() == installers);
            if (!items.empty())
                model.SetResult(row++ % items.size(), info);
        }
    }
    model.SetInstallerAvailable(row % 2 == 0);
    model.Finish(0);
    for (const UpdateRow& r : model.Rows())
        (void)UpdateListModel::WebDownloadAddress(r);
    return 0;
}
