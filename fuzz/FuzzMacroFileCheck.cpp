// A macro file from elsewhere as every import checks it: what passes is in the
// program's form, plays as the device takes it, and passes again unchanged;
// the same text imported into a macro list adds a macro exactly when it passes.
#include "FuzzSupport.h"

#include "platform/FileNotices.h"
#include "platform/JsonText.h"
#include "profiles/MacroEvent.h"
#include "profiles/MacroFileCheck.h"
#include "profiles/MacroStore.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 7> kKnownTypes = {1, 2, 3, 4, 5, 9, 10};

void RequireProgramForm(const Json::Value& event)
{
    fuzz::Require(event.isObject() && event.size() == 4);
    const Json::Value& type = event["Type"];
    fuzz::Require(type.isInt() && std::find(kKnownTypes.begin(), kKnownTypes.end(), type.asInt()) != kKnownTypes.end());
    fuzz::Require(event["Button"].isInt() && event["Button"].asInt() >= 0 && event["Button"].asInt() <= 255);
    const std::string action = event["Action"].isString() ? event["Action"].asString() : std::string();
    fuzz::Require(action == "down" || action == "up");
    const Json::Value& delay = event["Delay"];
    fuzz::Require(delay.isString() && !delay.asString().empty() && delay.asString().size() <= 5);
    const uint32_t ms = ParseDelayText(delay.asString());
    fuzz::Require(ms <= kMaxMacroDelay && std::to_string(ms) == delay.asString());
    // The device gets the delay as it stands, never a wrapped one.
    const auto bytes = PackMacroEvent(event);
    fuzz::Require((bytes[0] | (bytes[1] << 8)) == static_cast<int>(ms));
    fuzz::Require(bytes[3] == event["Button"].asInt());
    fuzz::Require((bytes[2] & 0x80) == (action == "down" ? 0x80 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::Text(data, size);
    const MacroFileCheck::Result checked = MacroFileCheck::Check(text);
    const bool passed = checked.problem == MacroFileCheck::Problem::None;
    fuzz::Require(passed == checked.events.isArray());
    if (passed) {
        fuzz::Require(text.size() <= MacroFileCheck::kMaxBytes);
        fuzz::Require(checked.events.size() <= MacroFileCheck::kMaxEvents);
        fuzz::Require(checked.name.size() <= MacroFileCheck::kMaxNameBytes);
        for (const Json::Value& event : checked.events)
            RequireProgramForm(event);
        // The program's form passes again as it is.
        Json::Value document(Json::objectValue);
        document["Events"] = checked.events;
        const MacroFileCheck::Result again = MacroFileCheck::Check(StyledJsonText(document));
        fuzz::Require(again.problem == MacroFileCheck::Problem::None && again.events == checked.events);
    } else {
        fuzz::Require(checked.name.empty());
    }

    fuzz::ScratchFolder::Clear();
    FileNotices::Instance().Reset();
    const std::filesystem::path root = fuzz::ScratchFolder::Path();
    std::filesystem::create_directories(root / "mouse");
    fuzz::WriteFile(root / "import.mac", text);
    CMacroStore store;
    store.SetFolder(root / "mouse");
    (void)store.LoadMacroList();
    const CMacroStore::Imported imported = store.ImportMacro(root / "import.mac");
    fuzz::Require(imported.problem == checked.problem);
    fuzz::Require(!imported.name.empty() == passed);
    fuzz::Require(store.Items().size() == (passed ? 1u : 0u));
    if (passed) {
        fuzz::Require(CMacroStore::CheckName(imported.name) == CMacroStore::NameProblem::None);
        fuzz::Require(store.ReadMacroEvents(0) == checked.events);
    }
    return 0;
}
