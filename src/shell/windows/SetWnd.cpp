/*
 * Runs the settings window: it builds its controls from the layout file, binds the autostart
 * switch and the lighting server row, and on first show fills the language list and starts the
 * update thread. The thread reports each change through a callback that queues ShowUpdates onto
 * the window's thread, and ShowUpdates redraws rows, buttons, page and status text from a snapshot
 * of the model. Clicks and selections reach OnNotify, which changes the model through Modify and
 * then redraws. Installer reports pass through OnUpdaterStatus and FollowInstaller, which restarts
 * or stops a single-shot timer that abandons the install when it fires. Every close ends in done,
 * which may ask the user first and then stops the update thread.
 */
#include "shell/windows/SetWnd.h"

#include "platform/AppSettings.h"
#include "platform/AutostartEntry.h"
#include "platform/DebugLog.h"
#include "shell/windows/LanguageConfig.h"
#include "shell/windows/LanguageManager.h"
#include "shell/windows/UpdateRowView.h"
#include "ui/WindowDpi.h"
#include "ui/ControlName.h"
#include "ui/Dialogs.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"
#include "update/UpdatePaths.h"

#include <QAbstractButton>

#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

// A fresh AppSettings is loaded on each call, so a changed server or certificate applies to the
// next window built with this configuration.
UpdateCheckConfig CSetWnd::DefaultUpdateConfig()
{
    AppSettings settings;
    settings.Load();
    UpdateCheckConfig config;
    config.baseUrl = settings.UpdateServer();
    config.http.extraCaFile = settings.UpdateCaFile();
    config.dataFolder = UpdatePaths::DefaultDataFolder();
    return config;
}

QPoint CSetWnd::BesidePosition(const QRect& ownerFrame, QSize size, int dpi)
{
    // The 96-DPI offsets are scaled with integer division. At dpi 120 they become 30*120/96 = 37
    // (truncated) and 60*120/96 = 75. With an owner frame at x 100, y 50, 900 wide, and a window
    // 787 wide, the top left is (100+900-37-787, 50+75) = (176, 125).
    const int inside = kInsideRight * dpi / WindowDpi::kDefault;
    const int below = kBelowTop * dpi / WindowDpi::kDefault;
    return {ownerFrame.x() + ownerFrame.width() - inside - size.width(), ownerFrame.y() + below};
}

// m_updates is built from m_options.update, which has already been moved in, because m_options is
// declared before m_updates and is initialized first. The options parameter itself is empty from
// here on.
CSetWnd::CSetWnd(QWidget* owner, int dpi, int languageIndex, Options options)
    : CSkinDialog(owner, "SetWnd"), m_options(std::move(options)), m_languageIndex(languageIndex),
      m_updates(std::make_unique<UpdateThread>(m_options.update))
{
    setWindowTitle(QStringLiteral("SetWnd"));
    // Modal over the main window only: the tray's menu (and its exit) stays usable.
    setWindowModality(Qt::WindowModal);
    // This is set before the thread starts, so the first snapshot already knows whether chosen
    // updates can go to an installer.
    m_updates->Modify([this](UpdateListModel& model) { model.SetInstallerAvailable(m_options.installerAvailable); });
    // The timer is started and stopped only by FollowInstaller and StopWaitingForInstaller. When
    // it fires, the waiting rows are abandoned and the list is redrawn.
    m_installerTimer = new QTimer(this);
    m_installerTimer->setSingleShot(true);
    connect(m_installerTimer, &QTimer::timeout, this, [this] {
        DebugOutput("update: the installer did not report in time");
        m_updates->Modify([](UpdateListModel& model) { model.AbandonInstall(); });
        ShowUpdates();
    });
    // These defaults are filled after m_updates is made, so they are not part of what the update
    // thread receives.
    if (m_options.languageConfig.isEmpty())
        m_options.languageConfig = LanguageConfig::DefaultPath();
    if (m_options.autostartFile.empty())
        m_options.autostartFile = AutostartEntry::DefaultFile();
    if (m_options.program.isEmpty())
        m_options.program = QCoreApplication::applicationFilePath();

    // The Control lookups and the Bind steps below need the controls this builds, so it comes
    // first.
    BuildFromFile(QStringLiteral("setwnd.xml"));
    SetBaseSize(QSize(kWidth, kHeight));
    SetDpi(dpi);
    m_languageList = qobject_cast<QComboBox*>(Control(u"Language_combox_info"));
    m_updateList = qobject_cast<QListWidget*>(Control(u"device_update_list_info"));
    BindAutostart();
    BindSdkServer();
    // Texts the window composes itself follow a language change; the marked
    // controls are re-translated by the language's owner.
    connect(&SkinContext::Instance(), &SkinContext::LanguageChanged, this, [this] {
        ShowLanguages();
        ShowUpdates();
        ShowSdkServer();
    });
}

// This covers a window destroyed without passing through done, which stops the thread itself.
CSetWnd::~CSetWnd()
{
    m_updates->Stop();
}

void CSetWnd::SetDpi(int dpi)
{
    ApplyDpi(dpi, "SET_WND DPI SET ERROR");
}

void CSetWnd::showEvent(QShowEvent* event)
{
    CSkinDialog::showEvent(event);
    // The flag limits the language fill and the update check to the first show; hiding and showing
    // again does not start a second check.
    if (m_started)
        return;
    m_started = true;
    ShowLanguages();
    StartUpdateCheck();
}

void CSetWnd::ShowLanguages()
{
    LanguageManager::FillLanguageList(m_languageList, m_options.languageConfig, m_languageIndex);
}

void CSetWnd::StartUpdateCheck()
{
    // The thread tells of every change; the window shows it on its own thread.
    m_updates->Start(m_options.items, [this] {
        // The callback runs on the update thread. A queued invokeMethod moves ShowUpdates onto
        // this window's thread, where its widgets live.
        QMetaObject::invokeMethod(this, &CSetWnd::ShowUpdates, Qt::QueuedConnection);
    });
    // Drawn at once, so the list shows the starting state before the thread's first report.
    ShowUpdates();
}

void CSetWnd::StopUpdateWorkers()
{
    // The request running is cancelled, so the thread ends promptly.
    m_updates->Stop();
    DebugOutput("所有对象处于激发状态\n");
}

void CSetWnd::ShowUpdates()
{
    // Snapshot returns a copy, so the rest of this method reads one consistent state even while
    // the thread goes on changing its own model.
    const UpdateListModel model = m_updates->Snapshot();
    QList<QWidget*> added;
    UpdateRowView::Show(m_updateList, model, &added);
    // Only the rows Show reports as newly made are attached, so their clicks and check changes
    // reach OnNotify through the row's sender.
    for (QWidget* row : added)
        AttachNotifications(row);

    if (QWidget* button = Control(u"update_fw_and_ap")) {
        button->setEnabled(model.UpdateButtonEnabled());
        button->setVisible(model.UpdateButtonVisible());
    }
    if (auto* pages = qobject_cast<QStackedWidget*>(Control(u"get_update_tab_layout")))
        pages->setCurrentIndex(model.Page());
    const bool checking = model.State() == UpdateState::Checking;
    if (QWidget* ring = Control(u"update_status_ring"))
        ring->setVisible(checking);
    // The check mark only beside "up to date", not beside an unreachable server.
    if (QWidget* image = Control(u"update_status_image"))
        image->setVisible(model.State() == UpdateState::UpToDate);
    if (QWidget* status = Control(u"Update_Status_text")) {
        if (auto* label = qobject_cast<QLabel*>(status))
            label->setTextFormat(Qt::PlainText);
        const LanguageTextTable& texts = SkinContext::Instance().Texts();
        QString key = QString::fromLatin1(UpdateListModel::StateTextKey(model.State()));
        // When updates exist but some must be fetched by hand and no installer is available, the
        // manual-update text replaces the state's usual key.
        if (model.State() == UpdateState::HaveUpdates && model.HasManualUpdates() && !model.InstallerAvailable())
            key = QStringLiteral("HaveManualUpdateInfoText");
        // The key is cleared so a re-translation does not overwrite the composed text. The text of
        // the key followed by LastCheckDate is rebuilt by the LanguageChanged handler, which calls
        // ShowUpdates.
        if (model.State() == UpdateState::UpToDate) {
            // The date makes it a plain text, built again on a language change.
            ResourceText::SetKey(status, QString(), texts);
            status->setProperty("text", texts.Text(key) + QString::fromStdString(model.LastCheckDate()));
        } else {
            ResourceText::SetKey(status, key, texts);
        }
    }
}

void CSetWnd::OnNotify(const Notification& notification)
{
    const QString& name = notification.senderName;
    const auto is = [&name](QStringView control) { return ControlName::Same(name, control); };
    if (notification.type == QLatin1String("click")) {
        if (is(u"laterbtn")) {
            // This closes with 0 through done, so the installer-wait question still applies.
            OnCloseButton();
        } else if (is(u"set_in_update_wnd_btn")) {
            if (QWidget* hint = Control(u"update_tishi_layout"))
                hint->hide();
            SetBaseSize(QSize(kWidth, kHeight));
        } else if (is(u"update_fw_and_ap")) {
            m_updates->Modify([](UpdateListModel& model) { model.OpenUpdatePage(); });
            ShowUpdates();
        } else if (is(u"update_OK_btn")) {
            m_updates->Modify([](UpdateListModel& model) { model.ConfirmUpdate(); });
            // FollowInstaller comes after ConfirmUpdate so the timer starts if the confirmation
            // left rows waiting for the installer.
            FollowInstaller();
            ShowUpdates();
        } else if (is(u"update_download_btn")) {
            OpenDownload(notification);
        } else {
            CSkinDialog::OnNotify(notification);
        }
    } else if (notification.type == QLatin1String("selectchanged")) {
        if (is(u"check_name_select")) {
            // RowOf gives a negative row for a sender outside the list. The model is then left
            // unchanged, but the list is still redrawn.
            const int row = UpdateRowView::RowOf(m_updateList, notification.sender);
            if (row >= 0) {
                const bool selected = notification.wParam != 0;
                m_updates->Modify([row, selected](UpdateListModel& model) {
                    model.SetRowSelected(static_cast<size_t>(row), selected);
                });
            }
            ShowUpdates();
        } else if (is(u"autostart_check")) {
            OnAutostartToggled(notification.wParam != 0);
        } else if (is(u"sdk_server_check")) {
            ApplySdkServer();
        }
    } else if (notification.type == QLatin1String("itemselect") && is(u"Language_combox_info")) {
        // wParam carries the chosen index. The signal is emitted even when it equals the language
        // already in use.
        m_languageIndex = static_cast<int>(notification.wParam);
        emit LanguageChosen(m_languageIndex);
    }
}

void CSetWnd::OnUpdaterStatus(qint64 wParam, qint64 lParam)
{
    // Codes other than 1 to 4 are dropped without touching the model. For example, wParam 4 with
    // lParam 40 reports 40 percent of progress.
    if (wParam < 1 || wParam > 4)
        return;
    m_updates->Modify([wParam, lParam](UpdateListModel& model) {
        model.OnInstallerReport(static_cast<uint32_t>(wParam), lParam);
    });
    FollowInstaller();
    ShowUpdates();
}

// QTimer::start restarts a running timer. Each call while rows wait therefore grants the full
// installerTimeLimit again, and the timer stops as soon as none wait.
void CSetWnd::FollowInstaller()
{
    // Every report gives the installer the whole time limit again.
    if (m_updates->Snapshot().WaitingForInstaller())
        m_installerTimer->start(m_options.installerTimeLimit);
    else
        m_installerTimer->stop();
}

void CSetWnd::OpenDownload(const Notification& notification)
{
    const int row = UpdateRowView::RowOf(m_updateList, notification.sender);
    // A negative row is passed on as is. Nothing opens when no URL comes back.
    const QUrl url = UpdateRowView::DownloadUrl(m_updateList, row);
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}

void CSetWnd::OnCloseButton()
{
    // The close button goes through done like every other way out.
    done(0);
}

bool CSetWnd::StopWaitingForInstaller()
{
    // Nothing is waiting, so the window may close without a question.
    if (!m_updates->Snapshot().WaitingForInstaller())
        return true;
    // Only a message-box result of 1 (confirm) ends the wait. Any other answer keeps the window
    // open with the timer still running.
    if (!m_closeFromProgram &&
        Dialogs::ShowMessageBox(this, QString(), QStringLiteral("update_stop_waiting_text"), Dpi(), true,
                                Dialogs::kConfirmCancel) != 1)
        return false;
    // The installer goes on by itself; the window stops following it.
    m_updates->Modify([](UpdateListModel& model) { model.AbandonInstall(); });
    m_installerTimer->stop();
    return true;
}

void CSetWnd::done(int result)
{
    // Every way out (close button, Escape, the window manager, the program) ends here.
    if (!StopWaitingForInstaller())
        return;
    // The thread is stopped only once closing is certain. A refused close leaves the check
    // running.
    StopUpdateWorkers();
    CSkinDialog::done(result);
}

void CSetWnd::closeEvent(QCloseEvent* event)
{
    // Closed by the program (quit, the tray), not by the user: nobody is asked.
    m_closeFromProgram = !event->spontaneous();
    // The base handler leads into done while the flag is set, so StopWaitingForInstaller skips its
    // question. The flag is cleared afterwards so a later close by the user asks again.
    CSkinDialog::closeEvent(event);
    m_closeFromProgram = false;
}

void CSetWnd::BindAutostart()
{
    auto* check = qobject_cast<QAbstractButton*>(Control(u"autostart_check"));
    if (!check)
        return;
    check->setCheckable(true);
    // Signals are blocked while the switch shows the current entry, so the initial state is not
    // reported as the user toggling it.
    const QSignalBlocker blocker(check);
    check->setChecked(AutostartEntry(m_options.autostartFile).Enabled());
}

void CSetWnd::OnAutostartToggled(bool on)
{
    const AutostartEntry entry(m_options.autostartFile);
    if (on)
        entry.Enable(m_options.program.toStdString());
    else
        entry.Disable();
    // The switch shows what the desktop will do, also when a write failed.
    if (auto* check = qobject_cast<QAbstractButton*>(Control(u"autostart_check"))) {
        const QSignalBlocker blocker(check);
        // The switch is set again from Enabled, read back after the write. A failed Enable or
        // Disable therefore snaps the switch back.
        check->setChecked(entry.Enabled());
    }
}

void CSetWnd::BindSdkServer()
{
    auto* check = qobject_cast<QAbstractButton*>(Control(u"sdk_server_check"));
    auto* port = qobject_cast<QSpinBox*>(Control(u"sdk_port_spin"));
    // The row and the status text are shown only when both callbacks and both controls exist.
    // Otherwise the rest is skipped.
    const bool served = m_options.sdkServer.status && m_options.sdkServer.apply && check && port;
    for (const char16_t* name : {u"sdk_server_row", u"sdk_server_status"})
        if (QWidget* control = Control(name))
            control->setVisible(served);
    if (!served)
        return;
    check->setCheckable(true);
    // The range keeps the spin box to values that fit the uint16_t port of SdkServerStatus.
    port->setRange(1, 65535);
    // A port typed takes effect when it is left or confirmed, not at each digit.
    port->setKeyboardTracking(false);
    // With keyboard tracking off, this fires once when editing ends rather than at each digit.
    connect(port, &QSpinBox::editingFinished, this, [this] { ApplySdkServer(); });
    ShowSdkServer();
}

void CSetWnd::ApplySdkServer()
{
    auto* check = qobject_cast<QAbstractButton*>(Control(u"sdk_server_check"));
    auto* port = qobject_cast<QSpinBox*>(Control(u"sdk_port_spin"));
    if (!check || !port || !m_options.sdkServer.apply)
        return;
    const SdkServerStatus now = m_options.sdkServer.status();
    const auto wanted = static_cast<uint16_t>(port->value());
    // Apply runs only on a real difference. For example, with the server enabled on 5000 and 5000
    // left in the box, leaving the field calls nothing.
    if (now.enabled != check->isChecked() || now.port != wanted)
        m_options.sdkServer.apply(check->isChecked(), wanted);
    // The controls are re-read from the server's status, so they show what it actually took.
    ShowSdkServer();
}

void CSetWnd::ShowSdkServer()
{
    auto* check = qobject_cast<QAbstractButton*>(Control(u"sdk_server_check"));
    auto* port = qobject_cast<QSpinBox*>(Control(u"sdk_port_spin"));
    auto* text = qobject_cast<QLabel*>(Control(u"sdk_server_status"));
    if (!check || !port || !m_options.sdkServer.status)
        return;
    const SdkServerStatus status = m_options.sdkServer.status();
    {
        // Signals are blocked so setting the switch and the port here does not loop back into
        // ApplySdkServer.
        const QSignalBlocker checkBlocker(check);
        const QSignalBlocker portBlocker(port);
        check->setChecked(status.enabled);
        port->setValue(status.port);
    }
    if (!text)
        return;
    const SkinContext& skin = SkinContext::Instance();
    QString shown;
    // The branch order matters. Off wins first; then listening on the first port; then listening
    // on another port of the range; then no free port; then the error text.
    if (!status.enabled)
        shown = skin.Text(QStringLiteral("sdk_status_off_text"));
    else if (status.listening == status.port)
        shown = skin.Text(QStringLiteral("sdk_status_listening_text")).arg(status.listening);
    else if (status.listening != 0)
        shown = skin.Text(QStringLiteral("sdk_status_moved_text")).arg(status.port).arg(status.listening);
    else if (status.noFreePort)
        shown = skin.Text(QStringLiteral("sdk_status_no_port_text"))
                    .arg(status.port)
                    .arg(std::min(status.port + SdkServerStatus::kFurtherPorts, 65535));
    else
        shown = skin.Text(QStringLiteral("sdk_status_failed_text")).arg(status.error);
    text->setText(shown);
}
