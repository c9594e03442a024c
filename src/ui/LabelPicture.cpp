#include "ui/LabelPicture.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>

namespace {

constexpr int kMaxSide = 8192;

} // namespace

bool LabelPicture::Attach(QLabel* label, const QString& file)
{
    if (!label || !label->hasScaledContents() || file.isEmpty())
        return false;
    // Its size must not follow the picture's: fixed, or placed by hand rather than by a layout.
    const bool placed = label->parentWidget() && !label->parentWidget()->layout();
    if (label->minimumSize() != label->maximumSize() && !placed)
        return false;
    auto* picture = new LabelPicture(label, file);
    label->installEventFilter(picture);
    if (label->isVisible())
        picture->Fit();
    return true;
}

QPixmap LabelPicture::Decode(const QString& file, QSize size)
{
    QImageReader reader(file);
    const QSize full = reader.size();
    if (size.isEmpty() || !full.isValid() || full.width() > kMaxSide || full.height() > kMaxSide)
        return {};
    // In the pixmap's own format first, as the label's picture would be.
    const QImage image = QPixmap::fromImage(reader.read()).toImage();
    if (image.isNull())
        return {};
    // As QLabel scales its contents when it draws them.
    if (image.size() == size)
        return QPixmap::fromImage(image);
    return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

LabelPicture::LabelPicture(QLabel* label, QString file) : QObject(label), m_label(label), m_file(std::move(file)) {}

QSize LabelPicture::DrawnSize() const { return m_label->contentsRect().size() * m_label->devicePixelRatio(); }

void LabelPicture::Fit()
{
    const QSize size = DrawnSize();
    if (size.isEmpty() || (!m_label->pixmap().isNull() && m_label->pixmap().size() == size))
        return;
    const QPixmap fitted = Decode(m_file, size);
    if (!fitted.isNull())
        m_label->setPixmap(fitted);
}

bool LabelPicture::eventFilter(QObject* watched, QEvent* event)
{
    // Decoded when first shown, and again when the size it is drawn at changes.
    if (watched == m_label && (event->type() == QEvent::Show || event->type() == QEvent::Resize ||
                               event->type() == QEvent::ScreenChangeInternal) && m_label->isVisible())
        Fit();
    return false;
}
