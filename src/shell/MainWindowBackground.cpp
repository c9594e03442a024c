/*
 * Paints the main window's background with a child layer placed behind the root's controls. It
 * loads pictures off the UI thread and applies only the newest result. Each change raises
 * m_request and each job captures it, so a load or rescale that finishes after a later choice is
 * dropped. m_loading counts the jobs in flight, and Settled fires when the last one ends. The file
 * bytes of the shown picture are kept so that a root resize can decode them again at the new size
 * instead of stretching.
 */
#include "shell/MainWindowBackground.h"

#include "platform/DebugLog.h"
#include "shell/windows/SkinSettingsFile.h"
#include "ui/ControlProps.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"
#include "ui/SkinPath.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPaintEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

// Paints the background over the whole root, under every control of it: a
// colour, or a picture decoded at the root's size (stretched meanwhile when
// that size changes).
class BackgroundLayer : public QWidget {
public:
    // The layer ignores the mouse so clicks reach the controls. It is lowered below its siblings
    // and stays hidden until Show gives it something to paint. The event filter on the root makes
    // it follow the root's size.
    explicit BackgroundLayer(QWidget* root, std::function<void()> resized) : QWidget(root), m_resized(std::move(resized))
    {
        setObjectName(QStringLiteral("root_background"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(root->rect());
        lower();
        hide();
        root->installEventFilter(this);
    }

    void Show(QRgb colour, QImage picture)
    {
        m_colour = QColor::fromRgba(colour);
        m_picture = std::move(picture);
        m_scaled = QImage();
        // A colour value of 0 with no picture hides the layer, letting the theme's own background
        // show.
        setVisible(!m_picture.isNull() || colour != 0);
        update();
    }
    const QImage& Picture() const { return m_picture; }
    // The size a picture is decoded at, in device pixels.
    QSize PixelSize() const { return (QSizeF(size()) * devicePixelRatioF()).toSize(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            if (m_resized)
                m_resized();
        }
        // Returning false lets the root handle its resize as usual.
        return false;
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        if (m_picture.isNull()) {
            painter.fillRect(event->rect(), m_colour);
            return;
        }
        painter.setClipRect(event->rect());
        // A picture of another size is scaled once per size, not at every paint.
        const QSize size = PixelSize();
        // The scaled copy is remade only when the size changes. Example: a 1920x1080 picture on a
        // 2560x1440 layer is scaled once and reused at every paint until the layer's size changes
        // again.
        if (m_picture.size() != size && m_scaled.size() != size) {
            m_scaled = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // With the ratio set, the device-pixel image is drawn at the layer's logical size.
            m_scaled.setDevicePixelRatio(devicePixelRatioF());
        }
        const QImage& shown = m_picture.size() == size ? m_picture : m_scaled;
        painter.drawImage(QPointF(0, 0), shown);  // a plain copy
    }

private:
    std::function<void()> m_resized;
    QColor m_colour;
    QImage m_picture;
    QImage m_scaled;  // m_picture at the layer's size, when that differs
};

namespace {

// The file of a background name: a skin image, else an absolute path of the user's.
QString FileOf(const QString& skinFolder, const QString& name)
{
    // A name that exists in the skin wins. Otherwise only an absolute path is used, and a relative
    // name outside the skin gives an empty path, which Load reports as Unopened.
    if (const auto inSkin = SkinPath::Resolve(skinFolder, name); inSkin && QFileInfo::exists(*inSkin))
        return *inSkin;
    return QDir::isAbsolutePath(name) ? name : QString();
}

} // namespace

MainWindowBackground* MainWindowBackground::Install(QWidget* root, const std::filesystem::path& appDataRoot,
                                                    QWidget* messageOwner)
{
    auto* background = new MainWindowBackground(root, appDataRoot, messageOwner);
    background->Restore();
    return background;
}

MainWindowBackground::MainWindowBackground(QWidget* root, std::filesystem::path appDataRoot, QWidget* messageOwner)
    : QObject(root), m_root(root), m_messageOwner(messageOwner), m_appDataRoot(std::move(appDataRoot))
{
    setObjectName(QStringLiteral("main_background"));
    m_layer = new BackgroundLayer(root, [this] { Rescale(); });
    SkinChangedObserver::Instance().AddReceiver(this);
}

MainWindowBackground::~MainWindowBackground() = default;

QImage MainWindowBackground::Picture() const { return m_layer->Picture(); }

void MainWindowBackground::Restore()
{
    // A kept choice replaces the attribute even when its image is empty, and in that case nothing
    // is loaded.
    QString image = ControlProps::Attribute(m_root, QStringLiteral("bkimage")).toString();
    if (const auto kept = SkinSettingsFile(m_appDataRoot).Read())
        image = kept->image;
    if (!image.isEmpty())
        Load(image, true);
}

void MainWindowBackground::Receive(const SkinChangedParam& change)
{
    if (change.flag == SkinChangedParam::kColour) {
        // Raising the request makes any load or rescale still running stale, so it cannot
        // overwrite the colour.
        ++m_request;
        m_shown.Apply(change);
        // With no file kept, Rescale has nothing to decode again.
        m_file.clear();
        m_layer->Show(m_shown.colour, QImage());
        return;
    }
    Load(change.image, false);
}

void MainWindowBackground::Run(std::function<BackgroundPicture::Result()> work,
                               std::function<void(const BackgroundPicture::Result&)> done)
{
    // The count goes up before the job starts and down in its finished handler, so Loading stays
    // true until every job has reported back.
    ++m_loading;
    auto* watcher = new QFutureWatcher<BackgroundPicture::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)] {
        --m_loading;
        done(watcher->result());
        watcher->deleteLater();
        if (!Loading())
            emit Settled();
    });
    // The watcher is a child of this and deletes itself after its result is handed on.
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void MainWindowBackground::Load(const QString& name, bool quiet)
{
    const quint64 request = ++m_request;
    const QString skinFolder = SkinContext::Instance().SkinFolder();
    // A window not yet shown has no final size: its picture is decoded when it shows.
    const QSize size = m_root && m_root->isVisible() ? m_layer->PixelSize() : QSize();
    // Even finding the file may wait on the filesystem: all of it runs off the UI thread.
    Run(
        [skinFolder, name, size] {
            const QString file = FileOf(skinFolder, name);
            if (file.isEmpty())
                return BackgroundPicture::Result{{}, {}, BackgroundPicture::Problem::Unopened};
            return BackgroundPicture::Load(file, size);
        },
        [this, request, name, quiet](const BackgroundPicture::Result& result) { Loaded(request, name, quiet, result); });
}

void MainWindowBackground::Loaded(quint64 request, const QString& name, bool quiet,
                                  const BackgroundPicture::Result& result)
{
    // Only the result of the latest request is applied; an older one is discarded, whether it
    // succeeded or not.
    if (request != m_request)
        return;  // a later choice came first
    if (result.problem != BackgroundPicture::Problem::None) {
        DebugOutput("background refused: " + name.toStdString());
        // Start-up restores pass quiet, so a bad kept picture is only logged.
        if (!quiet)
            Refused(name, result.problem);
        return;
    }
    m_shown.Apply({SkinChangedParam::kImage, 0, name});
    m_file = result.bytes;
    m_layer->Show(0, result.image);
    if (m_root && m_root->isVisible())
        Rescale();  // the root changed its size meanwhile
}

void MainWindowBackground::Rescale()
{
    // Nothing to do when a colour is shown, the layer has no size yet, or the picture already
    // matches the size.
    if (m_file.isEmpty() || m_layer->PixelSize().isEmpty() || m_layer->Picture().size() == m_layer->PixelSize())
        return;
    // The request and size are captured so that a new choice or another resize while decoding
    // makes this result stale.
    const quint64 request = m_request;
    const QByteArray file = m_file;
    const QSize size = m_layer->PixelSize();
    Run([file, size] { return BackgroundPicture::Result{{}, BackgroundPicture::Decode(file, size), {}}; },
        [this, request, size](const BackgroundPicture::Result& result) {
            // Dropped when another picture came, or the size changed again.
            if (request == m_request && size == m_layer->PixelSize() && !result.image.isNull())
                m_layer->Show(0, result.image);
        });
}

void MainWindowBackground::Refused(const QString& name, BackgroundPicture::Problem problem)
{
    const QString text = SkinContext::Instance()
                             .Text(QStringLiteral("background_error_text"))
                             .arg(QFileInfo(name).fileName(), ProblemText(problem));
    // Falls back to 96 when there is no owner or its "dpi" property is not positive.
    const int dpi = m_messageOwner ? m_messageOwner->property("dpi").toInt() : 0;
    Dialogs::ShowMessageBox(m_messageOwner, QString(), text, dpi > 0 ? dpi : 96, false, Dialogs::kConfirmOnly);
}

QString MainWindowBackground::ProblemText(BackgroundPicture::Problem problem)
{
    const SkinContext& skin = SkinContext::Instance();
    switch (problem) {
    case BackgroundPicture::Problem::NotAFile: return skin.Text(QStringLiteral("background_not_file_text"));
    case BackgroundPicture::Problem::Unopened: return skin.Text(QStringLiteral("background_unopened_text"));
    case BackgroundPicture::Problem::FileTooBig:
        // The limit is shown in whole MiB by integer division; a limit of 10.5 MiB would read as
        // 10.
        return skin.Text(QStringLiteral("background_file_too_big_text"))
            .arg(BackgroundPicture::kMaxFileBytes / (1024 * 1024));
    case BackgroundPicture::Problem::TooBig:
        // The pixel limit is shown in whole millions, followed by the maximum side.
        return skin.Text(QStringLiteral("background_too_big_text"))
            .arg(BackgroundPicture::kMaxPixels / 1'000'000)
            .arg(BackgroundPicture::kMaxSide);
    case BackgroundPicture::Problem::Unreadable: return skin.Text(QStringLiteral("background_unreadable_text"));
    case BackgroundPicture::Problem::None: break;
    }
    return {};
}
