/*
 * Tests the colour options file: palette presets, collected colours and the selected position in
 * each list. Read rejects a whole file when any part of it is malformed. Load takes the user's
 * file when it is usable; otherwise it takes the shipped copy and writes that over the user's
 * file; otherwise it gives BuiltIn and writes nothing. Colours are stored as hexadecimal text
 * through ParseColour and ColourText.
 */
#include "ProfileTestSupport.h"

#include "platform/JsonText.h"
#include "profiles/ColourOptionsFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

constexpr const char* kFile = ColourOptionsFile::kFileName;

// Options unlike the built-in ones, so a test sees which copy it got.
ColourOptions Shipped()
{
    // Preset i is opaque, with i * 0x0A0B0C in its colour bits. For example, preset 1 is
    // 0xFF0A0B0C and preset 2 is 0xFF141618.
    ColourOptions options;
    for (size_t i = 0; i < options.presets.size(); ++i)
        options.presets[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0A0B0C);
    options.presetSelected = 3;
    // Each collected entry pairs a colour with a flag. The store test reads the flag back as
    // UserData "1" or "0".
    options.collected = {{0xFF123456, true}, {0xFFFFFFFF, false}, {0xFFABCDEF, true}};
    options.collectedSelected = 2;
    return options;
}

std::string Text(const Json::Value& value) { return StyledJsonText(value); }

struct Folders {
    TempFolder root{"gd-colours-root"};
    TempFolder shipped{"gd-colours-default"};
    std::filesystem::path UserFile() const { return root / kFile; }
};

TEST(ColourOptionsFile, TheShippedFileReadsAndIsWrittenBackTheSame)
{
    const std::string text = ReadFileText(SourceDefaultData() / kFile);
    ASSERT_FALSE(text.empty()) << "DefaultData lacks " << kFile;
    const std::optional<ColourOptions> options = ColourOptionsFile::Read(SourceDefaultData() / kFile);
    ASSERT_TRUE(options);
    EXPECT_EQ(*options, ColourOptionsFile::BuiltIn()) << "the shipped colours are the built-in ones";
    EXPECT_EQ(ColourOptionsFile::ToJson(*options), ParseJson(text));
}

TEST(ColourOptionsFile, OptionsSurviveAStoreAndARead)
{
    Folders folders;
    ASSERT_TRUE(ColourOptionsFile::Store(folders.root.Path(), Shipped()));
    // The written file is read as raw JSON, so the stored format is fixed and not only the round
    // trip: colours as eight uppercase hex digits and flags as text.
    const Json::Value written = ParseJson(ReadFileText(folders.UserFile()));
    const Json::Value& collected = written["coloroptioninfo"]["palletDialogcollectcoloroption"];
    EXPECT_EQ(collected[0]["color"].asString(), "FF123456");
    EXPECT_EQ(collected[0]["UserData"].asString(), "1");
    EXPECT_EQ(collected[1]["UserData"].asString(), "0");
    EXPECT_EQ(written["coloroptioninfo"]["palletDialogcoloroption_selectitem"].asInt(), 3);
    EXPECT_EQ(ColourOptionsFile::Read(folders.UserFile()), Shipped());
}

TEST(ColourOptionsFile, AnUnusableUserFileGivesWayToTheShippedCopy)
{
    const Json::Value good = ColourOptionsFile::ToJson(Shipped());
    // spoilt copies the valid document, applies one change and returns its text, so each case
    // differs from a usable file in one place only.
    const auto spoilt = [&good](const std::function<void(Json::Value&)>& spoil) {
        Json::Value document = good;
        spoil(document);
        return Text(document);
    };
    const auto root = [](Json::Value& d) -> Json::Value& { return d["coloroptioninfo"]; };
    const auto presets = [&](Json::Value& d) -> Json::Value& { return root(d)["palletDialogcoloroption"]; };
    const auto collected = [&](Json::Value& d) -> Json::Value& { return root(d)["palletDialogcollectcoloroption"]; };
    struct Case {
        const char* what;
        std::optional<std::string> text; // nothing: no file
    };
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"not JSON", std::string("{\"coloroptioninfo\": {")},
        {"huge", Text(good) + std::string(ColourOptionsFile::kMaxFileBytes, ' ')},
        {"an array", std::string("[1, 2]")},
        {"no colour block", spoilt([](Json::Value& d) { d.removeMember("coloroptioninfo"); })},
        {"colour block a string", spoilt([&](Json::Value& d) { root(d) = "red"; })},
        {"19 presets", spoilt([&](Json::Value& d) { presets(d).resize(19); })},
        {"a preset colour as a number", spoilt([&](Json::Value& d) { presets(d)[4]["color"] = 255; })},
        {"a preset colour not hexadecimal", spoilt([&](Json::Value& d) { presets(d)[0]["color"] = "GG0000"; })},
        {"a preset colour of nine digits", spoilt([&](Json::Value& d) { presets(d)[0]["color"] = "FFFF00000"; })},
        {"a preset not an object", spoilt([&](Json::Value& d) { presets(d)[7] = "FF00FF00"; })},
        {"collected colours an object", spoilt([&](Json::Value& d) { collected(d) = Json::Value(Json::objectValue); })},
        {"too many collected colours",
         spoilt([&](Json::Value& d) { collected(d).resize(ColourOptionsFile::kMaxCollected + 1); })},
        {"user data a number", spoilt([&](Json::Value& d) { collected(d)[1]["UserData"] = 1; })},
        {"a position as text", spoilt([&](Json::Value& d) { root(d)["palletDialogcoloroption_selectitem"] = "3"; })},
        {"a position as a flag",
         spoilt([&](Json::Value& d) { root(d)["palletDialogcollectcoloroption_selectitem"] = true; })},
    };
    const ColourOptions shipped = Shipped();
    for (const Case& c : cases) {
        Folders folders;
        // The shipped copy is written fresh for each case from Shipped(), so Load's fallback can
        // be told apart from BuiltIn.
        WriteText(folders.shipped / kFile, Text(ColourOptionsFile::ToJson(shipped)));
        if (c.text)
            WriteText(folders.UserFile(), *c.text);
        EXPECT_EQ(ColourOptionsFile::Load(folders.root.Path(), folders.shipped.Path()), shipped) << c.what;
        EXPECT_EQ(ColourOptionsFile::Read(folders.UserFile()), shipped) << c.what << ": the copy replaces the file";
    }
}

TEST(ColourOptionsFile, AUsableUserFileIsTakenAsItStands)
{
    Folders folders;
    WriteText(folders.shipped / kFile, Text(ColourOptionsFile::ToJson(ColourOptionsFile::BuiltIn())));
    // Lower-case and short colour texts, no positions and no collected colours are fine.
    Json::Value own = ColourOptionsFile::ToJson(Shipped());
    // Colour text may be lower case and shorter than eight digits. "ff8000" reads as 0x00FF8000,
    // with zero in the top byte.
    own["coloroptioninfo"]["palletDialogcoloroption"][0]["color"] = "ff8000";
    own["coloroptioninfo"].removeMember("palletDialogcoloroption_selectitem");
    own["coloroptioninfo"].removeMember("palletDialogcollectcoloroption");
    const std::string text = Text(own);
    WriteText(folders.UserFile(), text);

    const ColourOptions options = ColourOptionsFile::Load(folders.root.Path(), folders.shipped.Path());
    EXPECT_EQ(options.presets[0], 0x00FF8000u);
    EXPECT_EQ(options.presets[1], Shipped().presets[1]);
    // The removed preset position reads as -1. The collected position of 2, kept from Shipped(),
    // points past the list that is now empty.
    EXPECT_EQ(options.presetSelected, -1);
    EXPECT_TRUE(options.collected.empty());
    EXPECT_EQ(options.collectedSelected, -1) << "a position outside the list is none";
    EXPECT_EQ(ReadFileText(folders.UserFile()), text) << "a usable file is not rewritten";
}

TEST(ColourOptionsFile, WithoutAnyUsableFileTheBuiltInColoursServeAndNothingIsWritten)
{
    Folders folders;
    // A shipped file that fails to parse is treated like a missing one.
    WriteText(folders.shipped / kFile, "not JSON");
    EXPECT_EQ(ColourOptionsFile::Load(folders.root.Path(), folders.shipped.Path()), ColourOptionsFile::BuiltIn());
    EXPECT_FALSE(std::filesystem::exists(folders.UserFile()));
}

TEST(ColourOptionsFile, ColourTexts)
{
    struct Case {
        const char* text;
        std::optional<uint32_t> colour;
    };
    // ParseColour accepts one to eight hex digits in either case and nothing else: no prefix,
    // sign, space or ninth digit, and empty text fails. ColourText pads to eight uppercase digits,
    // so 0x1F gives "0000001F".
    const Case cases[] = {
        {"FFFF0000", 0xFFFF0000u}, {"ff00ff80", 0xFF00FF80u}, {"80FF", 0x80FFu}, {"0", 0u},
        {"", std::nullopt},        {"FFFFFFFFF", std::nullopt}, {"#FF0000", std::nullopt},
        {"0x12", std::nullopt},    {" FF", std::nullopt},       {"FF-1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColourOptionsFile::ParseColour(c.text), c.colour) << c.text;
    EXPECT_EQ(ColourOptionsFile::ColourText(0xFF0A0B0C), "FF0A0B0C");
    EXPECT_EQ(ColourOptionsFile::ColourText(0x1F), "0000001F");
}

} // namespace
