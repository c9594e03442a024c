#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

class CMainWnd;
class DevicePageView;
class QWidget;

// The screen tour of the demo (--screenshots DIR): once the expected products
// have arrived and their previews ran a moment, it writes a picture of the
// main window on every device page and function tab, and of the settings,
// about and message windows, the skin drop-down and the tray menu, in every
// language of "Language.config". Files are named "<language>-<NN>-<what>.png"
// ("en-01-mouse-lighting.png"). Secondary windows are shown without blocking
// for the grab and closed again. The program's event loop must be running.
class ScreenTour {
public:
    struct Options {
        QString folder;
        // The device pages the products make (a receiver shares its cable
        // product's page); 0: the products the first scan finds.
        int expectedPages = 0;
        int arrivalLimitMs = 20000;
        // How long the previews animate before the first picture.
        int animateMs = 1500;
    };
    // Told the path of every file written.
    using WrittenHandler = std::function<void(const QString& path)>;

    ScreenTour(CMainWnd& window, Options options, WrittenHandler written);

    // Runs the whole tour; false with a sentence for the user in *error when
    // the products did not arrive in time or a file could not be written.
    bool Run(QString* error);

private:
    bool WaitForProducts(QString* error);
    bool Arrived() const;
    bool TakeLanguage(const QString& prefix, QString* error);
    bool TakePages(QString* error);
    // The editors of a function tab shown at work (keys clicked, a macro recorded).
    bool TakeEditors(DevicePageView& view, const QString& product, const QString& tab, QString* error);
    // The recoil tab after "Write to mouse".
    bool TakeRecoilWritten(DevicePageView& view, const QString& product, QString* error);
    // The pictures of the mouse page's settings tabs: name-dpi, name-polling.
    bool TakeSettingsTabs(QWidget* page, const QString& name, QString* error);
    bool TakeWindows(QString* error);
    // The keyboard's music and custom-key panels of the lighting editor.
    bool TakeLightingPanels(DevicePageView& view, const QString& product, QString* error);
    bool Save(const QPixmap& picture, const QString& what, QString* error);
    // The main window with a popup of it painted where it stands.
    QPixmap WindowWith(QWidget* popup) const;

    CMainWnd& m_window;
    Options m_options;
    WrittenHandler m_written;
    QString m_prefix;
    int m_number = 0;
};
