// The macro list of a kind ("macro.config") with a macro file it may name,
// the macro editor's changes, and the device image of the macros. Input: the
// list, a NUL byte, the macro file "2024_01_01_00_00_00_000.mac", a NUL byte,
// a file to import.
#include "FuzzSupport.h"

#include "devices/memory/MacroImage.h"
#include "platform/FileNotices.h"
#include "platform/JsonText.h"
#include "profiles/JsonAccess.h"
#include "profiles/MacroEvent.h"
#include "profiles/MacroStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzz::Parts(data, size, 3);
    fuzz::ScratchFolder::Clear();
    FileNotices::Instance().Reset();
    const std::filesystem::path root = fuzz::ScratchFolder::Path();
    const std::filesystem::path folder = root / "mouse";
    std::filesystem::create_directories(folder);
    fuzz::WriteFile(folder / "macro.config", parts[0]);
    fuzz::WriteFile(folder / "2024_01_01_00_00_00_000.mac", parts[1]);
    fuzz::WriteFile(root / "import.mac", parts[2]);

    CMacroStore store;
    store.SetFolder(folder);
    (void)store.LoadMacroList();
    MacroImage image;
    const int count = static_cast<int>(store.Items().size());
    for (int i = 0; i < count && i < 64; ++i) {
        const std::filesystem::path file = store.GetMacroFile(i);
        if (!file.empty())
            fuzz::Require(file.parent_path() == folder);
        const Json::Value events = store.ReadMacroEvents(i);
        image.AddEntry(events);
        for (Json::ArrayIndex e = 0; e < JsonSize(events) && e < 4096; ++e) {
            (void)PackMacroEvent(events[e]);
            (void)DelayText(JsonMember(events[e], "Delay"));
        }
    }
    const std::vector<uint8_t> bytes = image.Build();
    fuzz::Require(bytes.size() == image.TotalSize());
    for (size_t capacity : {size_t{0}, size_t{16}, size_t{4096}})
        fuzz::Require((image.Overflow(capacity) == 0) == (image.TotalSize() <= capacity));

    // The editor's changes on the first macro, its rows made from its events.
    store.SelectMacro(0);
    std::vector<MacroRow> rows;
    const Json::Value events = store.ReadMacroEvents(0);
    for (Json::ArrayIndex e = 0; e < JsonSize(events) && e < 256; ++e)
        rows.push_back({DelayText(JsonMember(events[e], "Delay")), StyledJsonText(events[e])});
    (void)store.SaveMacro(rows);
    (void)store.RenameMacro(L"macro_1");
    (void)store.ImportMacro(root / "import.mac");
    (void)store.ExportMacro(root / "export.mac");
    (void)store.AddMacro();
    (void)store.DeleteMacro();
    return 0;
}
