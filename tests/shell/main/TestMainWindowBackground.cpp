/*
 * Tests how the main window's background takes a picture or a colour from a skin-change broadcast,
 * refuses files it cannot use, paints without style sheets, and restores the choice kept in
 * main.ini. The BackgroundTest fixture builds a shown root that has the skin's default picture and
 * a button on it. Each test first creates the background with Make, then drives it through Change
 * or ChangeTo, which broadcast on SkinChangedObserver and wait until Loading() is false. Message
 * boxes are answered from queued answers and read back with Dialogs::TakeShownMessages; the hooks
 * are reset when the fixture is built and again when it is destroyed. A separate test checks the
 * pixel format that BackgroundPicture::Decode returns.
 */
#include "GuiWait.h"
#include "TempFolder.h"

#include "shell/MainWindowBackground.h"
#include "shell/windows/SkinSettingsFile.h"
#include "ui/ControlProps.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Problem = BackgroundPicture::Problem;

// A PNG file that declares its size and holds no picture: enough to be
// measured, never decoded.
void WritePngHeader(const std::filesystem::path& path, uint32_t width, uint32_t height)
{
    // Bitwise CRC-32 over a chunk's type and data, which PNG puts at the end of each chunk. 0u -
    // (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only on a set bit, without a branch.
    const auto crc = [](const std::string& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (const unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // PNG stores lengths, sizes and CRCs as four bytes, most significant first; each cast keeps
    // the low eight bits of its shift.
    const auto bigEndian = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // One chunk: the data length, the type, the data, then the CRC of type and data (the length is
    // not covered by the CRC).
    const auto chunk = [&](const std::string& type, const std::string& data) {
        return bigEndian(static_cast<uint32_t>(data.size())) + type + data + bigEndian(crc(type + data));
    };
    // The header body holds the width and height as the caller gave them, then five fixed bytes;
    // only the two sizes differ between the files written.
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    // Signature, header chunk, a data chunk of sixteen zero bytes and an empty end chunk, in the
    // order PNG requires: IHDR first and IEND last.
    std::ofstream(path, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << chunk("IHDR", header)
                                          << chunk("IDAT", std::string(16, '\0')) << chunk("IEND", "");
}

// A root like the main window's (with its default picture and a control on
// it) and its background, on the program's skin in English.
struct BackgroundTest : ::testing::Test {
    // Per-test folders: data is where the background keeps its settings (main.ini), and pictures
    // holds the files the tests write.
    TempFolder data{"gd-background"};
    TempFolder pictures{"gd-pictures"};
    QWidget root;
    // Set by Make and null until then, so a test must call Make before Change or any accessor.
    MainWindowBackground* background = nullptr;

    BackgroundTest()
    {
        SkinContext& skin = SkinContext::Instance();
        EXPECT_TRUE(skin.SetSkinFolder(QStringLiteral(GD_TEST_SKIN)));
        // English texts, so the message texts the tests read and compare are English.
        LanguageTextTable english;
        english.LoadFromSkin(skin.SkinFolder(), u"lan_en.xml");
        skin.SetLanguage(QStringLiteral("lan_en.xml"), english);
        // Clears any answers or recorded messages left by an earlier test before this one queues
        // its own.
        Dialogs::ResetTestHooks();
        root.setObjectName(QStringLiteral("root"));
        // The root's default picture, which the background starts from when nothing else is
        // chosen.
        ControlProps::SetAttribute(&root, QStringLiteral("bkimage"), QStringLiteral("common/background.png"));
        auto* button = new QPushButton(QStringLiteral("a control"), &root);
        // The button covers x 150 to 189 and y 60 to 89, so Painted's sample at (10,10) sees only
        // the background.
        button->setGeometry(150, 60, 40, 30);
        root.resize(200, 100);
        // Shown so that grab renders the root and its child with their current paint.
        root.show();
    }
    ~BackgroundTest() override { Dialogs::ResetTestHooks(); }

    void Make()
    {
        background = new MainWindowBackground(&root, data.Path(), &root);
    }
    // Broadcasts change and waits until it is shown or refused.
    void Change(const SkinChangedParam& change)
    {
        SkinChangedObserver::Instance().Broadcast(change);
        GD_WAIT_TRUE(!background->Loading());
    }
    // Wrapped so that a failed wait inside Change stops the calling test at this call.
    void ChangeTo(const QString& image) { ASSERT_NO_FATAL_FAILURE(Change({SkinChangedParam::kImage, 0, image})); }

    // Writes a PNG of one solid colour at the given size into the pictures folder and returns its
    // full path, which the tests pass as the chosen image.
    QString Picture(const char* name, QSize size, QColor colour) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QString::fromStdString((pictures / name).string());
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The full path of a file in pictures, without writing it; used for files made by other means
    // and for one that never exists.
    QString PathOf(const char* name) const { return QString::fromStdString((pictures / name).string()); }
    // What the root shows where no control covers it.
    QColor Painted() { return root.grab().toImage().pixelColor(10, 10); }
};

TEST_F(BackgroundTest, APictureThatCannotBeUsedKeepsTheOneShownAndSaysWhy)
{
    Make();
    const QString good = Picture("good.png", QSize(64, 32), Qt::red);
    ASSERT_NO_FATAL_FAILURE(ChangeTo(good));
    ASSERT_EQ(background->Shown().image, good);
    // The cache key of the held picture. Getting the same key after each refusal shows the picture
    // was not replaced, not merely redrawn.
    const qint64 shownKey = background->Picture().cacheKey();

    // Plain text under a .png name: it opens, but no picture can be read from it.
    std::ofstream(pictures / "garbage.png") << "not a picture at all";
    // One pixel wider than kMaxSide; the height of 4 keeps it small in every other way.
    WritePngHeader(pictures / "wide.png", BackgroundPicture::kMaxSide + 1, 4);
    // Both sides are 8000, and this header is refused as TooBig too.
    WritePngHeader(pictures / "huge.png", 8000, 8000);
    // A named pipe; mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo((pictures / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(pictures / "folder.png");
    {
        std::ofstream big(pictures / "big.png");
    }
    std::filesystem::resize_file(pictures / "big.png", BackgroundPicture::kMaxFileBytes + 1);

    struct Case {
        QString image;
        Problem problem;
    };
    const Case cases[] = {
        {PathOf("garbage.png"), Problem::Unreadable},
        {PathOf("wide.png"), Problem::TooBig},
        {PathOf("huge.png"), Problem::TooBig},
        // A FIFO would block whoever opens it for a writer.
        {PathOf("pipe.png"), Problem::NotAFile},
        {PathOf("folder.png"), Problem::NotAFile},
        {PathOf("big.png"), Problem::FileTooBig},
        {PathOf("gone.png"), Problem::Unopened},
        {QStringLiteral("no/such/skin/image.png"), Problem::Unopened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image.toStdString());
        // Queued so the message box that explains the refusal is answered instead of waiting for a
        // user.
        Dialogs::QueueMessageBoxAnswer(1);
        ASSERT_NO_FATAL_FAILURE(ChangeTo(c.image));
        EXPECT_EQ(background->Shown().image, good);
        EXPECT_EQ(background->Picture().cacheKey(), shownKey);
        EXPECT_EQ(Painted(), QColor(Qt::red));
        // Taking the messages also empties the record, which is why each case finds exactly its
        // own one message.
        const std::vector<Dialogs::ShownMessage> said = Dialogs::TakeShownMessages();
        ASSERT_EQ(said.size(), 1u);
        const QString reason = MainWindowBackground::ProblemText(c.problem);
        ASSERT_FALSE(reason.isEmpty());
        // The message must name the problem through ProblemText's wording, not just report a
        // failure.
        EXPECT_TRUE(said[0].text.contains(reason)) << said[0].text.toStdString();
        // QFileInfo::fileName drops the folders: gone.png for the missing file, image.png for the
        // skin-relative path.
        EXPECT_TRUE(said[0].text.contains(QFileInfo(c.image).fileName())) << said[0].text.toStdString();
    }
}

TEST_F(BackgroundTest, AFileNameMadeToLookLikeAStyleSheetRestylesNothing)
{
    Make();
    const QString before = qApp->styleSheet();
    // The name closes a url("...") and opens rules for QWidget and QPushButton. If the path were
    // spliced into a style sheet, the root would turn green or a style sheet text would change.
    const QString crafted = Picture(R"(a.png"); } QWidget { background: #00ff00; } QPushButton { x: url("b.png)",
                                    QSize(32, 32), Qt::blue);
    ASSERT_NO_FATAL_FAILURE(ChangeTo(crafted));
    EXPECT_EQ(background->Shown().image, crafted);
    // Blue, the picture's own colour, shows the file with this name was loaded and painted as a
    // picture.
    EXPECT_EQ(Painted(), QColor(Qt::blue));
    EXPECT_EQ(qApp->styleSheet(), before);
    // Neither the root nor any child gets a style sheet, so the background is painted without one.
    EXPECT_TRUE(root.styleSheet().isEmpty());
    for (const QWidget* widget : root.findChildren<QWidget*>())
        EXPECT_TRUE(widget->styleSheet().isEmpty()) << widget->objectName().toStdString();
}

TEST_F(BackgroundTest, AColourReplacesThePictureAndALaterChoiceWins)
{
    Make();
    ASSERT_NO_FATAL_FAILURE(ChangeTo(Picture("first.png", QSize(16, 16), Qt::red)));
    // A colour choice carries the colour and an empty image.
    ASSERT_NO_FATAL_FAILURE(Change({SkinChangedParam::kColour, qRgb(0x12, 0x34, 0x56), QString()}));
    EXPECT_EQ(background->Shown().colour, qRgb(0x12, 0x34, 0x56));
    EXPECT_TRUE(background->Shown().image.isEmpty());
    // The held picture is dropped, not just hidden.
    EXPECT_TRUE(background->Picture().isNull());
    EXPECT_EQ(Painted(), QColor(0x12, 0x34, 0x56));

    // A picture still loading when a colour is chosen does not come back.
    SkinChangedObserver::Instance().Broadcast({SkinChangedParam::kImage, 0, Picture("late.png", QSize(16, 16), Qt::red)});
    // Sent right after the picture choice, with no wait in between, so the picture is still
    // loading when the colour arrives.
    SkinChangedObserver::Instance().Broadcast({SkinChangedParam::kColour, qRgb(0, 0x80, 0), QString()});
    // One wait covers both broadcasts; the picture's load has to end without its result replacing
    // the colour.
    GD_WAIT_TRUE(!background->Loading());
    EXPECT_EQ(Painted(), QColor(0, 0x80, 0));
    EXPECT_TRUE(background->Shown().image.isEmpty());
}

TEST_F(BackgroundTest, TheChoiceKeptInMainIniComesBackQuietly)
{
    struct Case {
        const char* what;
        int flags;
        const char* image;  // null: no main.ini
        QString shown;      // empty: nothing
    };
    // Each case writes main.ini (or leaves it out) and installs a fresh background on a new
    // window, the way a start would.
    const Case cases[] = {
        {"nothing kept: the skin's default", 0, nullptr, QStringLiteral("common/background.png")},
        {"a built-in picture", 1, "common/skin/bg_nebula.png", QStringLiteral("common/skin/bg_nebula.png")},
        {"a reset", 0, "common/background.png", QStringLiteral("common/background.png")},
        {"out of the skin", 1, "../../../etc/passwd", QString()},
        {"not a picture", 1, "lan_en.xml", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first, so a file from the previous case cannot carry over into a case that
        // writes none.
        std::filesystem::remove(data / "main.ini");
        if (c.image)
            SkinSettingsFile(data.Path()).Write(c.flags, QString::fromLatin1(c.image));
        QWidget window;
        ControlProps::SetAttribute(&window, QStringLiteral("bkimage"), QStringLiteral("common/background.png"));
        window.resize(120, 80);
        window.show();
        // Install reads main.ini from the data folder itself; no broadcast is sent in these cases.
        auto* restored = MainWindowBackground::Install(&window, data.Path(), &window);
        // Queued so that any message box raised by a bad saved choice is answered instead of
        // blocking; the check below would then report it.
        Dialogs::QueueMessageBoxAnswer(1);
        GD_WAIT_TRUE(!restored->Loading());
        // A path leaving the skin and a language file both leave nothing shown, rather than the
        // default.
        EXPECT_EQ(restored->Shown().image, c.shown);
        EXPECT_EQ(restored->Picture().isNull(), c.shown.isEmpty());
        if (!c.shown.isEmpty()) {
            // The picture is decoded at the window's device pixels: 120 by 80 at a ratio of 2
            // gives 240 by 160.
            EXPECT_EQ(restored->Picture().size(), QSize(120, 80) * window.devicePixelRatio());
        }
        EXPECT_TRUE(Dialogs::TakeShownMessages().empty()) << "nobody is asked at start";
        // Drops the unused queued answer before the next case.
        Dialogs::ResetTestHooks();
    }
}

} // namespace

// A picture is kept in a format the window's paint copies as it is, whatever
// the file held; with or without transparency.
TEST(BackgroundPictureDecode, KeepsAFormatPaintedByAPlainCopy)
{
    struct Case {
        QImage::Format stored;
        QColor colour;
        QImage::Format kept;
    };
    // Opaque RGB comes back as RGB32; a picture with alpha comes back premultiplied.
    const Case cases[] = {
        {QImage::Format_RGB888, QColor(10, 20, 30), QImage::Format_RGB32},
        {QImage::Format_ARGB32, QColor(10, 20, 30, 128), QImage::Format_ARGB32_Premultiplied},
    };
    for (const Case& c : cases) {
        // Filled in ARGB32 so that the alpha of 128 is kept, then converted to the stored format
        // before saving.
        QImage stored(8, 6, QImage::Format_ARGB32);
        stored.fill(c.colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(stored.convertToFormat(c.stored).save(&buffer, "PNG"));
        // Decode gets the PNG bytes and a target size twice the stored one, so the 8 by 6 picture
        // is scaled to 16 by 12.
        const QImage kept = BackgroundPicture::Decode(bytes, QSize(16, 12));
        EXPECT_EQ(kept.format(), c.kept) << c.stored;
        EXPECT_EQ(kept.size(), QSize(16, 12));
        // pixelColor returns a colour that is not premultiplied, so red and blue are compared with
        // the filled values. The tolerance of 2 allows for rounding in premultiplying and scaling;
        // alpha must match exactly.
        const QColor shown = kept.pixelColor(8, 6);
        EXPECT_NEAR(shown.red(), c.colour.red(), 2) << c.stored;
        EXPECT_NEAR(shown.blue(), c.colour.blue(), 2) << c.stored;
        EXPECT_EQ(shown.alpha(), c.colour.alpha()) << c.stored;
    }
}
