/*
 * Turns a skin image string into a pixmap. Parse splits the string into a file and an optional
 * source rectangle. Load resolves that file inside the skin folder through SkinPath, and Render
 * decodes it within size limits. The result is then cropped, scaled to the requested size and
 * stored in QPixmapCache. The cache key holds the skin folder, the raw text and the requested
 * size, so one string asked for at two sizes is rendered twice. Compose writes the string that
 * Parse reads back. Each failure gives a null pixmap or nothing, never an error text.
 */
#include "ui/SkinImage.h"

#include "ui/BoundedRead.h"
#include "ui/SkinContext.h"
#include "ui/SkinPath.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>

#ifdef GD_HAVE_QTSVG
#include <QSvgRenderer>
#endif

namespace SkinImage {

namespace {

// Images larger than this (in pixels per side, or in bytes) are refused: a
// broken or hostile skin file must not take the program's memory.
constexpr int kMaxSide = 8192;
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

// name='value' pairs; the value runs to the next quote.
std::optional<QString> AttributeValue(QStringView text, QStringView name)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        // Each round needs '=' followed directly by a quote; text that breaks this pattern ends
        // the search with nothing, even when the wanted name comes later.
        const qsizetype eq = text.indexOf(u'=', pos);
        if (eq < 0 || eq + 1 >= text.size() || text[eq + 1] != u'\'')
            return std::nullopt;
        // For "file='a.png' source='0,0,4,2'" and name "file": eq is 4, the key is "file", end is
        // 11 and the value is "a.png".
        const QStringView key = text.mid(pos, eq - pos).trimmed();
        const qsizetype end = text.indexOf(u'\'', eq + 2);
        if (end < 0)
            return std::nullopt;
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return text.mid(eq + 2, end - eq - 2).toString();
        pos = end + 1;
    }
    return std::nullopt;
}

// Reads left,top,right,bottom with right and bottom exclusive: "0,0,40,20" gives a 40x20 rectangle
// at 0,0; an empty or inverted rectangle gives nothing.
std::optional<QRect> ParseSource(const QString& value)
{
    const QStringList parts = value.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v[2] <= v[0] || v[3] <= v[1])
        return std::nullopt;
    return QRect(QPoint(v[0], v[1]), QSize(v[2] - v[0], v[3] - v[1]));
}

QPixmap Render(const QString& path, QSize svgSize)
{
    std::optional<QByteArray> bytes = ReadAtMost(path, kMaxFileBytes);
    if (!bytes)
        return {};
    // The SVG path is chosen by the suffix alone, not by the file's content.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
#ifdef GD_HAVE_QTSVG
        QSvgRenderer renderer(*bytes);
        if (!renderer.isValid())
            return {};
        // The default svgSize {} is invalid, so the drawing's own size is used.
        QSize size = svgSize.isValid() ? svgSize : renderer.defaultSize();
        if (size.isEmpty() || size.width() > kMaxSide || size.height() > kMaxSide)
            return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        return QPixmap::fromImage(image);
#else
        return {};
#endif
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
    // The size comes from the header before decoding; a format that cannot report it gives an
    // invalid size, which skips the side check.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        return {};
    return QPixmap::fromImageReader(&reader);
}

} // namespace

std::optional<ImageRef> Parse(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    ImageRef ref;
    // Text with no quote at all is taken whole as the file name; otherwise a non-blank file
    // attribute is required.
    if (!trimmed.contains(u'\'')) {
        ref.file = trimmed.toString();
        return ref;
    }
    const std::optional<QString> file = AttributeValue(trimmed, u"file");
    if (!file || file->trimmed().isEmpty())
        return std::nullopt;
    ref.file = file->trimmed();
    // A source that ParseSource rejects leaves ref.source empty, so the whole image is used
    // instead of the parse failing.
    if (const std::optional<QString> source = AttributeValue(trimmed, u"source"))
        ref.source = ParseSource(*source);
    return ref;
}

QString Compose(const QString& file, const QRect& source)
{
    return QStringLiteral("file='%1' source='%2,%3,%4,%5'")
        .arg(file)
        .arg(source.left())
        .arg(source.top())
        .arg(source.left() + source.width())
        .arg(source.top() + source.height());
}

QPixmap Load(const QString& skinFolder, QStringView text, QSize svgSize)
{
    const std::optional<ImageRef> ref = Parse(text);
    if (!ref)
        return {};
    // The raw text, not the parsed reference, is part of the key, so two spellings of the same
    // image are cached apart.
    const QString key = QStringLiteral("skinimage|%1|%2|%3x%4")
                            .arg(skinFolder, text.toString())
                            .arg(svgSize.width())
                            .arg(svgSize.height());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    const std::optional<QString> path = SkinPath::Resolve(skinFolder, ref->file);
    if (!path)
        return {};
    pixmap = Render(*path, svgSize);
    if (pixmap.isNull())
        return {};
    if (ref->source) {
        // A part reaching past the image is clipped: source 30,0,60,20 on a 40x20 image gives
        // 10x20 at 30,0; a part wholly outside gives a null pixmap.
        const QRect part = ref->source->intersected(pixmap.rect());
        if (part.isEmpty())
            return {};
        pixmap = pixmap.copy(part);
    }
    // Kept at the size it is drawn at: scaled once, shared by every control of that size.
    if (svgSize.isValid() && !svgSize.isEmpty() && pixmap.size() != svgSize)
        pixmap = pixmap.scaled(svgSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap Load(QStringView text, QSize svgSize)
{
    return Load(SkinContext::Instance().SkinFolder(), text, svgSize);
}

bool SvgSupported()
{
#ifdef GD_HAVE_QTSVG
    return true;
#else
    return false;
#endif
}

} // namespace SkinImage
