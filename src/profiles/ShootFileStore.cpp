#include "profiles/ShootFileStore.h"

#include "platform/JsonText.h"
#include "profiles/JsonFile.h"

ShootFileCheck ParseShootText(std::string_view text)
{
    if (text.empty() || text.size() > CShootFileStore::kMaxFileBytes)
        return {ShootFileError::Unreadable, {}};
    Json::Value document = ParseJsonText(text);
    if (!document.isObject())
        return {ShootFileError::NotJson, {}};
    const Json::Value& events = document["Events"];
    if (!events.isArray())
        return {ShootFileError::NoEvents, {}};
    if (events.size() > static_cast<Json::ArrayIndex>(CShootFileStore::kMaxEvents))
        return {ShootFileError::TooManyEvents, {}};
    return {ShootFileError::None, std::move(document)};
}

CShootFileStore::CShootFileStore(std::filesystem::path dataFolder, std::filesystem::path defaultFolder)
    : m_data(std::move(dataFolder)), m_default(std::move(defaultFolder))
{
}

std::string CShootFileStore::FileName(int gun) { return "ShootData_" + std::to_string(gun) + ".Shoot"; }

std::filesystem::path CShootFileStore::GunFile(int gun) const { return m_data / FileName(gun); }

std::filesystem::path CShootFileStore::FactoryFile(int gun) const { return m_default / FileName(gun); }

void CShootFileStore::Prepare()
{
    for (int gun = 0; gun < kGunCount; ++gun)
        if (ReadJsonFile(GunFile(gun)).isNull())
            Reset(gun);
}

Json::Value CShootFileStore::Read(int gun) const
{
    if (!ValidGun(gun))
        return Json::Value(Json::objectValue);
    Json::Value document = ReadJsonFile(GunFile(gun));
    return document.isObject() ? document : Json::Value(Json::objectValue);
}

bool CShootFileStore::Write(int gun, const Json::Value& document)
{
    return ValidGun(gun) && StoreJsonFileChecked(GunFile(gun), document);
}

bool CShootFileStore::Reset(int gun)
{
    if (!ValidGun(gun))
        return false;
    std::string text = ReadFileText(FactoryFile(gun));
    if (text.empty())
        text = "{}\n";
    return StoreFileText(GunFile(gun), text);
}

ShootFileCheck CShootFileStore::Import(int gun, const std::filesystem::path& source)
{
    if (!ValidGun(gun))
        return {ShootFileError::Unreadable, {}};
    const std::string text = ReadFileText(source);
    ShootFileCheck check = ParseShootText(text);
    if (check.error == ShootFileError::None && !StoreFileText(GunFile(gun), text))
        check = {ShootFileError::Unreadable, {}};
    return check;
}

bool CShootFileStore::Export(int gun, const std::filesystem::path& target) const
{
    if (!ValidGun(gun) || target.empty())
        return false;
    const std::string text = ReadFileText(GunFile(gun));
    return !text.empty() && StoreFileText(target, text);
}
