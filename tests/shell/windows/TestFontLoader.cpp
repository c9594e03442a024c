/*
 * Checks that a font loader registers each readable font file in a folder with the application
 * font database, skips files that are not fonts, and unregisters its fonts when it is destroyed. A
 * folder that does not exist gives no ids.
 */
#include "TempFolder.h"

#include "shell/windows/FontLoader.h"

#include <QFile>
#include <QFontDatabase>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(FontLoader, LoadsTheFontsThereSkipsTheRestAndRemovesThemAtTheEnd)
{
    // The loader only reads the file's contents. Without a real font file on this machine there is
    // nothing to load, so the test skips.
    const QString systemFont = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                      QStringLiteral("fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (systemFont.isEmpty())
        GTEST_SKIP() << "no DejaVu Sans on this machine to stand in for a shipped font";
    TempFolder folder;
    const QString dir = QString::fromStdString(folder.PathText());
    ASSERT_TRUE(QFile::copy(systemFont, dir + QStringLiteral("/NotoSansThai-Regular.ttf")));
    // Not a font: skipped like a missing one.
    std::ofstream(folder / "Vantreka-Regular.otf") << "not a font";

    QList<int> ids;
    {
        const FontLoader fonts(dir);
        ids = fonts.FontIds();
        // Exactly one id, because the file holding plain text adds none.
        ASSERT_EQ(ids.size(), 1);
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(ids.front()).contains(QStringLiteral("DejaVu Sans")));
    }
    // Once the loader's scope has ended, its id names no families, so destruction removed the
    // font.
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(ids.front()).isEmpty());
}

TEST(FontLoader, MissingFontFolderLoadsNothing)
{
    const FontLoader fonts(QStringLiteral("/nonexistent/Font"));
    EXPECT_TRUE(fonts.FontIds().isEmpty());
}

} // namespace
