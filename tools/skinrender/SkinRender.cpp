// gd-skinrender LIST SKIN OUT: renders the skin's PNG files from its SVG
// sources. Every line of LIST names, tab-separated, the PNG to write (below
// OUT), its size, the SVG it is drawn from (below SKIN) and text substitutions
// "FROM=>TO" applied to the SVG first, so one drawing gives several variants.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// Renders one LIST line. fields[0] is the PNG path below out, fields[1] is "WIDTHxHEIGHT",
// fields[2] is the SVG below skin, and any further fields are substitutions. Every failure prints
// a message and returns false, which main counts.
bool RenderOne(const QStringList& fields, const QString& skin, const QString& out)
{
    // For "48x32" this gives "48" and "32". "48" alone has no second part, so value(1) is empty
    // and its toInt fails.
    const QStringList size = fields[1].split(u'x');
    bool wide = false;
    bool high = false;
    const int width = size.value(0).toInt(&wide);
    const int height = size.value(1).toInt(&high);
    // Each side must be a whole number from 1 to 8192.
    if (size.size() != 2 || !wide || !high || width < 1 || height < 1 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "gd-skinrender: bad size in line for %s\n", qPrintable(fields[0]));
        return false;
    }
    QFile source(skin + u'/' + fields[2]);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "gd-skinrender: cannot read %s\n", qPrintable(source.fileName()));
        return false;
    }
    QString text = QString::fromUtf8(source.readAll());
    // Substitutions run in order, each on the text left by the one before, and each replaces every
    // match. A field with no "=>" (index -1), an empty FROM (index 0) or a FROM that is not in the
    // text rejects the line instead of giving an unchanged variant.
    for (qsizetype i = 3; i < fields.size(); ++i) {
        const qsizetype arrow = fields[i].indexOf(QStringLiteral("=>"));
        if (arrow <= 0 || !text.contains(fields[i].left(arrow))) {
            std::fprintf(stderr, "gd-skinrender: substitution \"%s\" does not apply to %s\n", qPrintable(fields[i]),
                         qPrintable(fields[2]));
            return false;
        }
        text.replace(fields[i].left(arrow), fields[i].mid(arrow + 2));
    }
    QSvgRenderer renderer(text.toUtf8());
    if (!renderer.isValid()) {
        std::fprintf(stderr, "gd-skinrender: %s is not a readable SVG file\n", qPrintable(fields[2]));
        return false;
    }
    // The transparent fill keeps the parts the SVG does not paint transparent in the PNG.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        renderer.render(&painter);
    }
    const QString target = out + u'/' + fields[0];
    // Creates any subfolders that the PNG path names below OUT.
    QDir().mkpath(QFileInfo(target).path());
    if (!image.save(target, "PNG")) {
        std::fprintf(stderr, "gd-skinrender: %s could not be written\n", qPrintable(target));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the drawings hold text, which needs fonts
    if (argc != 4) {
        std::fprintf(stderr, "usage: gd-skinrender LIST SKIN OUT\n");
        return 2;
    }
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "gd-skinrender: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString skin = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    int failures = 0;
    // Blank lines and lines starting with # are skipped. A line with fewer than three fields
    // counts as a failure.
    for (const QString& line : QString::fromUtf8(list.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3 || !RenderOne(fields, skin, out))
            ++failures;
    }
    // Every line is tried even after a failure; any failure gives exit code 1.
    return failures == 0 ? 0 : 1;
}
