#pragma once

#include "shell/windows/SdkServerStatus.h"
#include "ui/SkinDialog.h"

#include "update/UpdateItem.h"
#include "update/UpdateListModel.h"
#include "update/UpdateThread.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

class QComboBox;
class QListWidget;
class QTimer;

// The settings window ("setwnd.xml"): the language list
// "Language_combox_info", the update list "device_update_list_info" filled by
// the update thread when the window is first shown, the update choices, and
// the autostart switch "autostart_check" when the layout has one. Modal over
// its owner only, so the tray stays usable.
//
// Updates are installed by an outside installer program that reports back
// (OnUpdaterStatus). Without one, a newer version is not offered for
// installation: its row links to its download. While rows wait for the
// installer, the user is asked before the window closes (and the wait ends);
// an installer silent for the time limit fails them; the program closing the
// window (quit, tray) ends the wait without asking.
class CSetWnd : public CSkinDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 630;
    static constexpr int kHeight = 500;
    // Beside the owner: the right edge this far inside the owner's, the top
    // this far below the owner's top (96-DPI pixels).
    static constexpr int kInsideRight = 30;
    static constexpr int kBelowTop = 60;
    static constexpr std::chrono::milliseconds kInstallerTimeLimit{std::chrono::minutes(3)};

    struct Options {
        std::vector<UpdateItem> items;  // the items to ask about (those with a version)
        UpdateCheckConfig update;
        QString languageConfig;                  // empty: the shipped "Language.config"
        std::filesystem::path autostartFile;     // empty: the desktop's autostart entry
        QString program;                         // empty: this program
        // Whether an installer program takes the chosen updates (none on Linux yet).
        bool installerAvailable = false;
        // How long the installer may stay silent while rows wait for it.
        std::chrono::milliseconds installerTimeLimit = kInstallerTimeLimit;
        // The lighting server's switch and port; its row is hidden without one.
        SdkServerControl sdkServer;
    };

    // The window's top left when it opens beside an owner with that frame.
    static QPoint BesidePosition(const QRect& ownerFrame, QSize size, int dpi);

    // The update configuration the program runs with: the server and extra
    // certificate of settings.json, "updatetime.config" in the application
    // data folder.
    static UpdateCheckConfig DefaultUpdateConfig();

    CSetWnd(QWidget* owner, int dpi, int languageIndex, Options options);
    ~CSetWnd() override;

    // Runs the window modally; its result (0).
    int Exec() { return exec(); }

    // An unaccepted DPI writes "SET_WND DPI SET ERROR" and uses 96.
    void SetDpi(int dpi);
    int LanguageIndex() const { return m_languageIndex; }
    // The update list as it stands.
    UpdateListModel Model() const { return m_updates->Snapshot(); }
    // Ends the update check (the request running is cancelled).
    void StopUpdateWorkers();

public slots:
    // A report of the installer program, forwarded by the main window:
    // wParam 1 done, 2 and 3 failed, 4 progress (lParam percent).
    void OnUpdaterStatus(qint64 wParam, qint64 lParam);

signals:
    // The user chose a language in the list (also the one in use).
    void LanguageChosen(int index);

protected:
    void OnNotify(const Notification& notification) override;
    void OnCloseButton() override;
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Asks before the wait for the installer ends (unless the program closes
    // the window); false when the user wants to keep waiting.
    bool StopWaitingForInstaller();
    void FollowInstaller();
    void OpenDownload(const Notification& notification);
    void StartUpdateCheck();
    void ShowUpdates();
    void ShowLanguages();
    void BindAutostart();
    void OnAutostartToggled(bool on);
    void BindSdkServer();
    // The switch or the port changed: applied when they differ from the server's.
    void ApplySdkServer();
    void ShowSdkServer();

    Options m_options;
    int m_languageIndex = -1;
    bool m_started = false;
    bool m_closeFromProgram = false;
    QTimer* m_installerTimer = nullptr;
    QComboBox* m_languageList = nullptr;
    QListWidget* m_updateList = nullptr;
    std::unique_ptr<UpdateThread> m_updates;
};
