#pragma once

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

#include <optional>

// Skin images as the layouts and the controls name them: a plain path relative
// to the skin folder ("power/powered.png") or an image string with attributes
// ("file='power/powered.png' source='0,0,40,20'"). "source" selects the part
// left,top,right,bottom of the file (right and bottom exclusive); other
// attributes are accepted and ignored. Files are looked up only inside the
// skin folder; ".svg" files are rendered (at their own size, or at the size
// asked for), other images are scaled once to the size asked for. Loaded images
// are cached per skin folder, string and size, and shared.
// Whatever cannot be found or read gives a null pixmap.
namespace SkinImage {

struct ImageRef {
    QString file;
    std::optional<QRect> source;
    bool operator==(const ImageRef&) const = default;
};

// Nothing when the text names no file.
std::optional<ImageRef> Parse(QStringView text);

// An image string for file with the part given ("file='a.png' source='l,t,r,b'").
QString Compose(const QString& file, const QRect& source);

QPixmap Load(const QString& skinFolder, QStringView text, QSize svgSize = {});
// The same inside SkinContext::Instance().SkinFolder().
QPixmap Load(QStringView text, QSize svgSize = {});

// Whether vector images can be rendered in this build.
bool SvgSupported();

} // namespace SkinImage
