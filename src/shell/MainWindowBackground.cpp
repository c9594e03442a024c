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
#include <QPixmap>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

// Paints the background over the whole root, under every control of it. The
// picture is scaled once per size, so a repaint is a plain copy.
class BackgroundLayer : public QWidget {
public:
    explicit BackgroundLayer(QWidget* root) : QWidget(root)
    {
        setObjectName(QStringLiteral("root_background"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(root->rect());
        lower();
        hide();
        root->installEventFilter(this);
    }

    void Show(QRgb colour, const QImage& picture)
    {
        m_colour = QColor::fromRgba(colour);
        m_picture = picture;
        m_scaled = QPixmap();
        setVisible(!picture.isNull() || colour != 0);
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        if (m_picture.isNull()) {
            painter.fillRect(event->rect(), m_colour);
            return;
        }
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (m_scaled.size() != pixels) {
            m_scaled = QPixmap::fromImage(m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(ratio);
        }
        painter.setClipRect(event->rect());
        painter.drawPixmap(0, 0, m_scaled);
    }

private:
    QColor m_colour;
    QImage m_picture;
    QPixmap m_scaled;
};

namespace {

// The file of a background name: a skin image, else an absolute path of the user's.
QString FileOf(const QString& skinFolder, const QString& name)
{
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
    m_layer = new BackgroundLayer(root);
    SkinChangedObserver::Instance().AddReceiver(this);
}

MainWindowBackground::~MainWindowBackground() = default;

void MainWindowBackground::Restore()
{
    QString image = ControlProps::Attribute(m_root, QStringLiteral("bkimage")).toString();
    if (const auto kept = SkinSettingsFile(m_appDataRoot).Read())
        image = kept->image;
    if (!image.isEmpty())
        Load(image, true);
}

void MainWindowBackground::Receive(const SkinChangedParam& change)
{
    if (change.flag == SkinChangedParam::kColour) {
        ++m_request;
        m_shown.Apply(change);
        m_picture = QImage();
        m_layer->Show(m_shown.colour, m_picture);
        return;
    }
    Load(change.image, false);
}

void MainWindowBackground::Load(const QString& name, bool quiet)
{
    const quint64 request = ++m_request;
    const QString skinFolder = SkinContext::Instance().SkinFolder();
    QSize fitInto;
    if (const QScreen* screen = m_root ? m_root->screen() : nullptr)
        fitInto = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    ++m_loading;
    // Even finding the file may wait on the filesystem: all of it runs off the UI thread.
    auto* watcher = new QFutureWatcher<BackgroundPicture::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request, name, quiet] {
        --m_loading;
        Loaded(request, name, quiet, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([skinFolder, name, fitInto] {
        const QString file = FileOf(skinFolder, name);
        if (file.isEmpty())
            return BackgroundPicture::Result{QImage(), BackgroundPicture::Problem::Unopened};
        return BackgroundPicture::Load(file, fitInto);
    }));
}

void MainWindowBackground::Loaded(quint64 request, const QString& name, bool quiet,
                                  const BackgroundPicture::Result& result)
{
    if (request != m_request)
        return;  // a later choice came first
    if (result.problem != BackgroundPicture::Problem::None) {
        DebugOutput("background refused: " + name.toStdString());
        if (!quiet)
            Refused(name, result.problem);
    } else {
        m_shown.Apply({SkinChangedParam::kImage, 0, name});
        m_picture = result.image;
        m_layer->Show(0, m_picture);
    }
    emit Settled();
}

void MainWindowBackground::Refused(const QString& name, BackgroundPicture::Problem problem)
{
    const QString text = SkinContext::Instance()
                             .Text(QStringLiteral("background_error_text"))
                             .arg(QFileInfo(name).fileName(), ProblemText(problem));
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
        return skin.Text(QStringLiteral("background_file_too_big_text"))
            .arg(BackgroundPicture::kMaxFileBytes / (1024 * 1024));
    case BackgroundPicture::Problem::TooBig:
        return skin.Text(QStringLiteral("background_too_big_text"))
            .arg(BackgroundPicture::kMaxPixels / 1'000'000)
            .arg(BackgroundPicture::kMaxSide);
    case BackgroundPicture::Problem::Unreadable: return skin.Text(QStringLiteral("background_unreadable_text"));
    case BackgroundPicture::Problem::None: break;
    }
    return {};
}
