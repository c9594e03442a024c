/*
 * Shows the background drop-down, loaded from "skin.xml", as a popup that deletes itself when
 * closed. A NotifyBridge attached to the loaded layout routes its clicks to OnNotify. Choices are
 * broadcast to every SkinChangedReceiver. Picked skin images and the reset are also written to the
 * skin settings file, while colours and custom files are only broadcast. Open makes, places and
 * shows the frame; the pointer it returns stops being valid once the frame closes.
 */
#include "shell/windows/SkinFrame.h"

#include "shell/windows/SkinChangedObserver.h"
#include "shell/windows/SkinSettingsFile.h"
#include "ui/ControlFinder.h"
#include "ui/ControlName.h"
#include "ui/ControlProps.h"
#include "ui/Dialogs.h"
#include "ui/NotifyBridge.h"
#include "ui/SkinLayout.h"

#include <QStackedWidget>

namespace {

// A swatch's colour: its "bkcolor" attribute ("#FF2A6CE0", "0xFF2A6CE0" or
// "#2A6CE0"), else the colour its palette paints it with.
QRgb SwatchColour(const QObject* sender)
{
    // For example, "#2A6CE0" becomes "2A6CE0", which has six digits and yields the opaque
    // 0xFF2A6CE0, while "0x80112233" keeps its own alpha.
    QString text = ControlProps::Attribute(sender, QStringLiteral("bkcolor")).toString().trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text.remove(0, 2);
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (ok && text.size() == 8)
        return value;
    if (ok && text.size() == 6)
        return 0xFF000000u | value;
    // Any other length, or text that is not hexadecimal, falls back to the palette's button
    // colour, and to 0 for a sender that is not a widget.
    if (auto* widget = qobject_cast<const QWidget*>(sender))
        return widget->palette().color(QPalette::Button).rgba();
    return 0;
}

void Broadcast(const SkinChangedParam& change)
{
    SkinChangedObserver::Instance().Broadcast(change);
}

} // namespace

CSkinFrame* CSkinFrame::Open(QWidget* mainWindow, QWidget* anchor, std::filesystem::path appDataRoot)
{
    auto* frame = new CSkinFrame(mainWindow, std::move(appDataRoot));
    // The size is settled first so the frame's width is known when it is placed.
    frame->adjustSize();
    if (anchor)
        frame->move(anchor->mapToGlobal(QPoint(anchor->width() - frame->width(), anchor->height())));
    frame->show();
    return frame;
}

CSkinFrame::CSkinFrame(QWidget* mainWindow, std::filesystem::path appDataRoot)
    : QWidget(mainWindow, Qt::Popup | Qt::FramelessWindowHint), m_mainWindow(mainWindow),
      m_appDataRoot(std::move(appDataRoot))
{
    setObjectName(QStringLiteral("skinframe"));
    setWindowTitle(QStringLiteral("skinframe"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_bridge = new NotifyBridge([this](const Notification& n) { OnNotify(n); }, this);
    m_root = SkinLayout::LoadFileInto(this, QStringLiteral("skin.xml"));
    if (m_root)
        m_bridge->Attach(m_root);
}

CSkinFrame::~CSkinFrame()
{
    // No notification of the focus leaving reaches a frame half destroyed.
    delete m_bridge;
}

void CSkinFrame::OnNotify(const Notification& notification)
{
    if (notification.type != QLatin1String("click"))
        return;
    const QString& name = notification.senderName;
    const auto is = [&name](QStringView control) { return ControlName::Same(name, control); };
    if (is(u"skin_image_btn")) {
        const QString image = ControlProps::UserData(notification.sender);
        Broadcast({SkinChangedParam::kImage, 0, image});
        SkinSettingsFile(m_appDataRoot).Write(1, image);
    } else if (is(u"skin_color_btn")) {
        // A colour is only broadcast; nothing is written to the settings file.
        Broadcast({SkinChangedParam::kColour, SwatchColour(notification.sender), QString()});
    } else if (is(u"skin_color") || is(u"skin_image")) {
        if (auto* tabs = FindControlAs<QStackedWidget>(this, u"skin_tab"))
            tabs->setCurrentIndex(is(u"skin_color") ? 1 : 0);
    } else if (is(u"skin_reset")) {
        const QString image = QString::fromLatin1(kDefaultImage);
        Broadcast({SkinChangedParam::kImage, 0, image});
        SkinSettingsFile(m_appDataRoot).Write(0, image);
    } else if (is(u"skin_Custom")) {
        ChooseOwnImage();
    }
}

void CSkinFrame::ChooseOwnImage()
{
    // The file dialog takes the focus, which closes the drop-down anyway; it
    // goes first so nothing below runs on a closed window.
    QPointer<CSkinFrame> self(this);
    // Both pointers are guarded because the dialog's event loop can delete this popup, which
    // deletes on close, or the main window.
    QPointer<QWidget> mainWindow = m_mainWindow;
    hide();
    const QString path = Dialogs::GetOpenFileName(mainWindow, QString(), QString(),
                                                  QStringLiteral("filter_png_text (*.png);;filter_all_text (*)"));
    // A cancelled dialog returns an empty path, so nothing is broadcast. A chosen file is
    // broadcast but not saved to the settings file.
    if (!path.isEmpty())
        Broadcast({SkinChangedParam::kImage, 0, path});
    // close is called only if the frame still exists, and it deletes the frame through
    // WA_DeleteOnClose.
    if (self)
        self->close();
}
