#pragma once

#include "controls/ProgramControls.h"
#include "platform/DebugLog.h"
#include "ui/LanguageTextTable.h"
#include "ui/SkinContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The program's skin from the source tree, in English, with the program's own
// controls registered as start-up does; debug texts are recorded.
struct EditorSkinFixture : ::testing::Test {
    std::vector<std::string> debug;

    static QString SkinFolder() { return QStringLiteral(GD_SOURCE_TREE "/skin"); }
    // The active language's text of key.
    static QString T(const char* key) { return SkinContext::Instance().Text(QString::fromLatin1(key)); }

    EditorSkinFixture()
    {
        SkinContext& skin = SkinContext::Instance();
        EXPECT_TRUE(skin.SetSkinFolder(SkinFolder()));
        RegisterProgramControls(skin.Factory());
        SetLanguage("lan_en.xml");
        SetDebugSink([this](std::string_view text) { debug.emplace_back(text); });
    }
    ~EditorSkinFixture() override { SetDebugSink({}); }

    static void SetLanguage(const char* file)
    {
        LanguageTextTable texts;
        EXPECT_TRUE(texts.LoadFromSkin(SkinFolder(), QString::fromLatin1(file)));
        SkinContext::Instance().SetLanguage(QString::fromLatin1(file), std::move(texts));
    }
};
