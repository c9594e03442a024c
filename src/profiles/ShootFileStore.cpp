/*
 * Checks recoil files and keeps each gun's file in the mouse's data folder. ParseShootText turns
 * text into a ShootFileCheck by walking the "Events" array against the six-event Type pattern of a
 * bullet. CheckFile reads a chosen file with a size cap and hands its text to ParseShootText.
 * Import chains CheckFile and Store, so a gun's file is replaced only by text that passed the
 * check. Prepare and Reset fall back on the factory copies in the default folder.
 */
#include "profiles/ShootFileStore.h"

#include "platform/JsonText.h"
#include "profiles/JsonFile.h"

#include <array>
#include <string>

namespace {

// The "Type" of each event of a bullet, in order.
constexpr std::array<int, CShootFileStore::kEventsPerBullet> kBulletTypes = {1, 1, 4, 5, 4, 5};

// An integer, or a text of decimal digits, of at most `maximum`.
bool Number(const Json::Value& value, int64_t maximum)
{
    // A bool is never taken as a number, and a JSON number must fit int64 and be non-negative.
    if (value.isIntegral() && !value.isBool())
        return value.isInt64() && value.asInt64() >= 0 && value.asInt64() <= maximum;
    if (!value.isString())
        return false;
    const std::string text = value.asString();
    // At most ten digits keeps the value well inside int64, so stoll cannot overflow. A sign, a
    // space or empty text is refused. For example, "300" for Button passes here and fails the
    // comparison with 0xFF below.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return std::stoll(text) <= maximum;
}

// Type must be a real integer equal to the type expected at this slot of the bullet, whereas
// Button and Delay may also be digit strings.
bool BulletEvent(const Json::Value& event, int type)
{
    if (!event.isObject())
        return false;
    const Json::Value& kind = event["Type"];
    const Json::Value& action = event["Action"];
    return kind.isIntegral() && !kind.isBool() && kind.isInt64() && kind.asInt64() == type && action.isString()
           && (action.asString() == "down" || action.asString() == "up") && Number(event["Button"], 0xFF)
           && Number(event["Delay"], 0xFFFF);
}

// badBullet stays -1 for every error except BadBullet.
ShootFileCheck Refused(ShootFileError error, int badBullet = -1)
{
    ShootFileCheck check;
    check.error = error;
    check.badBullet = badBullet;
    return check;
}

} // namespace

ShootFileCheck ParseShootText(std::string_view text)
{
    // Empty text counts as unreadable, like an empty file.
    if (text.empty())
        return Refused(ShootFileError::Unreadable);
    if (text.size() > CShootFileStore::kMaxFileBytes)
        return Refused(ShootFileError::TooLarge);
    Json::Value document = ParseJsonText(text);
    if (!document.isObject())
        return Refused(ShootFileError::NotJson);
    const Json::Value& events = document["Events"];
    if (!events.isArray())
        return Refused(ShootFileError::NoEvents);
    // Capping at kMaxEvents (180) before the loop bounds the work and keeps the int cast of the
    // size below safe.
    if (events.size() > static_cast<Json::ArrayIndex>(CShootFileStore::kMaxEvents))
        return Refused(ShootFileError::TooManyEvents);
    const auto count = static_cast<int>(events.size());
    // Every present event is checked before the cut-short test. Nine well-formed events pass the
    // loop and are then refused as bullet 1 (9 / 6).
    for (int i = 0; i < count; ++i) {
        // Event i is slot i % 6 of bullet i / 6. For example, event 8 is slot 2 of bullet 1 and
        // must have Type 4.
        const int slot = i % CShootFileStore::kEventsPerBullet;
        if (!BulletEvent(events[static_cast<Json::ArrayIndex>(i)], kBulletTypes[static_cast<size_t>(slot)]))
            return Refused(ShootFileError::BadBullet, i / CShootFileStore::kEventsPerBullet);
    }
    // A bullet cut short is not one.
    if (count % CShootFileStore::kEventsPerBullet != 0)
        return Refused(ShootFileError::BadBullet, count / CShootFileStore::kEventsPerBullet);
    // Success keeps both the parsed object and the exact bytes, and Store writes the bytes, so a
    // stored file matches the imported one byte for byte.
    ShootFileCheck check;
    check.document = std::move(document);
    check.text = std::string(text);
    check.bullets = count / CShootFileStore::kEventsPerBullet;
    return check;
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
    // A failing Reset is not reported here; the gun's file simply stays as it was.
    for (int gun = 0; gun < kGunCount; ++gun)
        if (ReadJsonFile(GunFile(gun)).isNull())
            Reset(gun);
}

Json::Value CShootFileStore::Read(int gun) const
{
    // An invalid gun and a file not holding an object both give an empty object, so callers always
    // receive an object.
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
    // The factory file is copied as text without parsing. An empty read falls back to an empty
    // object.
    std::string text = ReadFileText(FactoryFile(gun));
    if (text.empty())
        text = "{}\n";
    return StoreFileText(GunFile(gun), text);
}

ShootFileCheck CShootFileStore::CheckFile(const std::filesystem::path& source)
{
    // tooLarge is tested before Ok so that an oversized file is reported as TooLarge, not
    // Unreadable.
    const FileReadResult read = ReadFileChecked(source, kMaxFileBytes);
    if (read.tooLarge)
        return Refused(ShootFileError::TooLarge);
    if (!read.Ok())
        return Refused(ShootFileError::Unreadable);
    return ParseShootText(read.text);
}

bool CShootFileStore::Store(int gun, const ShootFileCheck& check)
{
    // A check that carries an error is never written, so only text ParseShootText accepted reaches
    // a gun's file.
    return ValidGun(gun) && check.error == ShootFileError::None && StoreFileText(GunFile(gun), check.text);
}

ShootFileCheck CShootFileStore::Import(int gun, const std::filesystem::path& source)
{
    // An invalid gun and a failed write both come back as Unreadable. The replaced check drops its
    // document and text, so the caller sees the import as failed.
    if (!ValidGun(gun))
        return Refused(ShootFileError::Unreadable);
    ShootFileCheck check = CheckFile(source);
    if (check.error == ShootFileError::None && !Store(gun, check))
        check = Refused(ShootFileError::Unreadable);
    return check;
}

bool CShootFileStore::Export(int gun, const std::filesystem::path& target) const
{
    if (!ValidGun(gun) || target.empty())
        return false;
    // When the gun's file reads as empty text, nothing is written to the target and false is
    // returned.
    const std::string text = ReadFileText(GunFile(gun));
    return !text.empty() && StoreFileText(target, text);
}
