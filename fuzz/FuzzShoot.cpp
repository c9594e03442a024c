// A recoil (".Shoot") file: the text as the reader takes it, and the same file
// imported over a gun's file of the mouse's data folder.
#include "FuzzSupport.h"

#include "profiles/ShootFileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::Text(data, size);
    const ShootFileCheck check = ParseShootText(text);
    if (check.error == ShootFileError::None) {
        fuzz::Require(check.document.isObject());
        const Json::Value& events = check.document["Events"];
        fuzz::Require(events.isArray() && events.size() <= static_cast<Json::ArrayIndex>(CShootFileStore::kMaxEvents));
        // Whole bullets only, and the bytes kept are the file's.
        fuzz::Require(events.size() == static_cast<Json::ArrayIndex>(check.bullets * CShootFileStore::kEventsPerBullet));
        fuzz::Require(check.text == text);
    }

    fuzz::ScratchFolder::Clear();
    const std::filesystem::path root = fuzz::ScratchFolder::Path();
    std::filesystem::create_directories(root / "mouse");
    std::filesystem::create_directories(root / "default");
    fuzz::WriteFile(root / "import.Shoot", text);
    CShootFileStore store(root / "mouse", root / "default");
    const ShootFileCheck imported = store.Import(0, root / "import.Shoot");
    // The import takes the file exactly when the reader does, and only then replaces the gun's file.
    fuzz::Require((imported.error == ShootFileError::None) == (check.error == ShootFileError::None));
    fuzz::Require(std::filesystem::exists(store.GunFile(0)) == (check.error == ShootFileError::None));
    (void)store.Read(0);
    return 0;
}
