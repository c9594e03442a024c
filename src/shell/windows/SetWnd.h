#pragma once

#include "ui/SkinDialog.h"

#include "update/UpdateItem.h"
#include "update/UpdateListModel.h"
#include "update/UpdateThread.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <vector>

class QComboBox;
class QListWidget;

// The settings window ("setwnd.xml"): the language list
// "Language_combox_info", the update list "device_update_list_info" filled by
// the update thread when the window is first shown, the update choices, and
// the autostart switch "autostart_check" when the layout has one. Closing is
// refused while an update row is queued or being installed (states 3 to 6).
class CSetWnd : public CSkinDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 630;
    static constexpr int kHeight = 500;

    struct Options {
        std::vector<UpdateItem> items;  // the items to ask about (those with a version)
        UpdateCheckConfig update;
        QString languageConfig;                  // empty: the shipped "Language.config"
        std::filesystem::path autostartFile;     // empty: the desktop's autostart entry
        QString program;                         // empty: this program
    };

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
    void showEvent(QShowEvent* event) override;

private:
    void StartUpdateCheck();
    void ShowUpdates();
    void ShowLanguages();
    void BindAutostart();
    void OnAutostartToggled(bool on);

    Options m_options;
    int m_languageIndex = -1;
    bool m_started = false;
    QComboBox* m_languageList = nullptr;
    QListWidget* m_updateList = nullptr;
    std::unique_ptr<UpdateThread> m_updates;
};
