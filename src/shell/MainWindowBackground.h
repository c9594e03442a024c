#pragma once

#include "shell/BackgroundPicture.h"
#include "shell/windows/SkinChangedObserver.h"
#include "shell/windows/SkinChangedParam.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>

class BackgroundLayer;

// The main window's background, painted behind the controls of its root: a
// colour or a picture from the skin picker, or the root's "bkimage" by
// default. No style sheet is involved, so no file name can restyle a widget.
// Pictures (skin images or the user's files) load off the UI thread with the
// limits of BackgroundPicture; one that cannot be used leaves the background
// as it was, and the user is told why. A picture is kept as its file was
// read and decoded at the size it is shown at (again, off the UI thread, when
// that size changes). At start, the choice kept in "main.ini" comes back.
class MainWindowBackground : public QObject, public SkinChangedReceiver {
    Q_OBJECT
public:
    // A background for root (which owns it), following the skin picker, with
    // the kept choice restored; messages open over messageOwner.
    static MainWindowBackground* Install(QWidget* root, const std::filesystem::path& appDataRoot,
                                         QWidget* messageOwner);

    MainWindowBackground(QWidget* root, std::filesystem::path appDataRoot, QWidget* messageOwner);
    ~MainWindowBackground() override;

    // Shows the picture "main.ini" keeps (the default one after a reset), or
    // without a choice the root's "bkimage". Quiet: nobody is asked at start.
    void Restore();
    void Receive(const SkinChangedParam& change) override;

    // What is shown: a colour (no image), a picture by the name it was chosen
    // with, or neither (the theme's colour).
    const SkinBackground& Shown() const { return m_shown; }
    // The picture as it is painted (at the root's size).
    QImage Picture() const;
    // A picture is being read or decoded.
    bool Loading() const { return m_loading > 0; }

    // Why a picture is refused, in the active language.
    static QString ProblemText(BackgroundPicture::Problem problem);

signals:
    // A picture was shown or refused.
    void Settled();

private:
    // Runs work off the UI thread and hands its result to done on it.
    void Run(std::function<BackgroundPicture::Result()> work,
             std::function<void(const BackgroundPicture::Result&)> done);
    void Load(const QString& name, bool quiet);
    void Loaded(quint64 request, const QString& name, bool quiet, const BackgroundPicture::Result& result);
    // The picture again at the size the root now has.
    void Rescale();
    void Refused(const QString& name, BackgroundPicture::Problem problem);

    QPointer<QWidget> m_root;
    QPointer<QWidget> m_messageOwner;
    BackgroundLayer* m_layer = nullptr;  // child of the root
    std::filesystem::path m_appDataRoot;
    SkinBackground m_shown;
    QByteArray m_file;      // the shown picture's file as read
    quint64 m_request = 0;  // the latest change; results of older loads are dropped
    int m_loading = 0;
};
