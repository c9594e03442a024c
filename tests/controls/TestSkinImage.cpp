/*
 * Tests how skin image references are parsed and loaded. A reference is either a plain relative
 * path or an attribute string with file and source parts, where source gives left, top, right and
 * bottom edges. Load resolves references inside a temporary skin folder and returns a null pixmap
 * when the image is missing, unreadable, outside the skin or out of range. It scales pictures and
 * vector images to a requested size and shares one scaled pixmap between equal requests.
 */
#include "ControlsTestSupport.h"

#include "ui/SkinImage.h"

#include <QFile>
#include <QPainter>

using controls_test::TempSkin;

TEST(SkinImageParse, PlainPathsAndImageStrings)
{
    using ImageRef = SkinImage::ImageRef;
    struct Case {
        const char* text;
        std::optional<ImageRef> expected;
    };
    // Source gives edges, not a size, so '1,2,11,22' becomes QRect(1, 2, 10, 20). Attribute names
    // match in any case and other attributes are ignored. A right edge not past the left edge, or
    // unparsable numbers, fall back to the whole file. A missing or empty file, an unclosed quote
    // or blank text gives no reference at all.
    const Case cases[] = {
        {"power/powered.png", ImageRef{"power/powered.png", std::nullopt}},
        {"file='power/powered.png'", ImageRef{"power/powered.png", std::nullopt}},
        {"file='a.png' source='1,2,11,22'", ImageRef{"a.png", QRect(1, 2, 10, 20)}},
        {"dest='0,0,5,5' file='a.png' corner='1,1,1,1' source='0,0,4,4'", ImageRef{"a.png", QRect(0, 0, 4, 4)}},
        {"FILE='a.png' SOURCE='0,0,4,4'", ImageRef{"a.png", QRect(0, 0, 4, 4)}},
        {"file='a.png' source='4,0,2,4'", ImageRef{"a.png", std::nullopt}}, // empty part: whole file
        {"file='a.png' source='x'", ImageRef{"a.png", std::nullopt}},
        {"source='0,0,1,1'", std::nullopt},
        {"file=''", std::nullopt},
        {"file='a.png", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinImage::Parse(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(SkinImageLoad, FilesInsideTheSkinOnly)
{
    TempSkin skin;
    // The left half is red and the right half blue, so a cut or scaled part can be checked by its
    // colour.
    QImage halves(8, 4, QImage::Format_ARGB32);
    halves.fill(Qt::red);
    {
        QPainter painter(&halves);
        painter.fillRect(4, 0, 4, 4, Qt::blue);
    }
    skin.Save(QStringLiteral("power/halves.png"), halves);
    {
        QFile broken(skin.Path(QStringLiteral("power/broken.png")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not an image");
    }
    // A readable image beside the skin folder, reached only by "..".
    const QString outsideName = QStringLiteral("outside_%1.png").arg(QFileInfo(skin.dir.path()).fileName());
    QImage outside(2, 2, QImage::Format_ARGB32);
    outside.fill(Qt::green);
    const QString outsidePath = QFileInfo(skin.dir.path()).path() + u'/' + outsideName;
    ASSERT_TRUE(outside.save(outsidePath, "PNG"));

    const QPixmap whole = SkinImage::Load(u"power/halves.png");
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(whole.size(), QSize(8, 4));

    // The source '4,0,8,4' covers columns 4..7, which is the blue half, and gives a 4x4 pixmap.
    const QPixmap right = SkinImage::Load(u"file='power/halves.png' source='4,0,8,4'");
    ASSERT_EQ(right.size(), QSize(4, 4));
    EXPECT_EQ(right.toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(right.toImage().pixelColor(3, 3), QColor(Qt::blue));

    // Each of these is rejected: a missing file, a file that is not an image, a path escaping
    // through '..', an absolute path, a folder, and a source rectangle lying wholly outside the
    // 8x4 image.
    for (const QString& bad : {QStringLiteral("power/missing.png"), QStringLiteral("file='power/broken.png'"),
                               QStringLiteral("../") + outsideName, outsidePath, QStringLiteral("power"),
                               QStringLiteral("file='power/halves.png' source='20,20,30,30'")})
        EXPECT_TRUE(SkinImage::Load(bad).isNull()) << bad.toStdString();
    // The outside image lies beyond the temporary skin folder, so it is removed separately.
    QFile::remove(outsidePath);
}

TEST(SkinImageLoad, VectorImagesAreRenderedAtTheSizeAsked)
{
    // Vector support is optional at build time, and without it the test is skipped.
    if (!SkinImage::SvgSupported())
        GTEST_SKIP() << "built without QtSvg";
    TempSkin skin;
    QFile svg(skin.Path(QStringLiteral("icon.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
              "<rect width='10' height='10' fill='#ff0000'/></svg>");
    svg.close();

    const QPixmap natural = SkinImage::Load(u"icon.svg");
    EXPECT_EQ(natural.size(), QSize(10, 10));
    // A requested size overrides the SVG's own 10x10, even with a different aspect ratio, and the
    // centre pixel stays red.
    const QPixmap large = SkinImage::Load(u"file='icon.svg'", QSize(40, 20));
    ASSERT_EQ(large.size(), QSize(40, 20));
    EXPECT_EQ(large.toImage().pixelColor(20, 10), QColor(Qt::red));
}

TEST(SkinImageLoad, PicturesAreKeptAtTheSizeDrawnAndShared)
{
    TempSkin skin;
    QImage halves(80, 40, QImage::Format_ARGB32);
    halves.fill(Qt::red);
    {
        QPainter painter(&halves);
        painter.fillRect(40, 0, 40, 40, Qt::blue);
    }
    skin.Save(QStringLiteral("device/halves.png"), halves);

    const QPixmap small = SkinImage::Load(u"device/halves.png", QSize(8, 4));
    ASSERT_EQ(small.size(), QSize(8, 4));
    // Scaled from 80x40 down to 8x4, column 1 falls in the red half and column 6 in the blue half.
    EXPECT_EQ(small.toImage().pixelColor(1, 2), QColor(Qt::red));
    EXPECT_EQ(small.toImage().pixelColor(6, 2), QColor(Qt::blue));
    // A part is cut from the file before it is scaled.
    const QPixmap right = SkinImage::Load(u"file='device/halves.png' source='40,0,80,40'", QSize(4, 4));
    ASSERT_EQ(right.size(), QSize(4, 4));
    EXPECT_EQ(right.toImage().pixelColor(0, 0), QColor(Qt::blue));
    // Every control of that size shares the one scaled picture.
    EXPECT_EQ(SkinImage::Load(u"device/halves.png", QSize(8, 4)).cacheKey(), small.cacheKey());
    // Asking without a size still gives the file's own 80x40 rather than the scaled copy.
    EXPECT_EQ(SkinImage::Load(u"device/halves.png").size(), QSize(80, 40));
}
