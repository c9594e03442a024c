/*
 * Tests the settings window CSetWnd against a local HTTP update server. It covers the update list
 * built from the server's answers, selection and handing rows to the installer, installer status
 * reports and the time limit, and the question asked when closing during an install. It also
 * covers download links when there is no installer, plain-text display of server strings,
 * placement beside the owner, the localized up-to-date date, the language list, the autostart
 * entry and DPI handling. UrlCatcher intercepts desktop URL opening, and the fixture fixes the
 * server's replies and a temporary folder for the cache and autostart files.
 */
#include "GuiWait.h"
#include "LocalHttpServer.h"
#include "TempFolder.h"
#include "WindowsFixture.h"

#include "controls/UpdateInfoListItemUI.h"
#include "shell/windows/SetWnd.h"
#include "update/UpdateItemBuilder.h"
#include "update/UpdateTimeFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>
#include <QtTest/qtestspontaneevent.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Takes the web addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Registers this object's Open slot as the handler for http and https, so
    // QDesktopServices::openUrl records the address instead of opening it.
    UrlCatcher()
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    // Unregisters both schemes so that no handler points at a destroyed object.
    ~UrlCatcher() override
    {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    // The handler is invoked by name through the registration, so this must be a slot.
    void Open(const QUrl& url) { opened.append(url); }
};

// The settings window against an update server on this machine that knows a
// newer mouse firmware (0106 over 0105) and no newer program.
struct SetWndTest : WindowsFixture {
    TempFolder folder{"gd-setwnd"};
    LocalHttpServer server;

    SetWndTest()
    {
        // Proxy variables are cleared so that requests go straight to the local server.
        ClearProxyVariables();
        ::setenv("XDG_CACHE_HOME", folder.PathText().c_str(), 1);  // the installer folder
        // A body starting with the mouse firmware's app key gets version 0106 with a download
        // path. Every other request gets program version 1005, which is no newer than the 1005
        // passed to BuildUpdateItems, and no path.
        server.SetReplyFn([](const RecordedRequest& request) -> std::string {
            if (request.body.starts_with("app_key=MIRVA_1_QX27M58R_MS_1&"))
                return R"({"name":"MS","version":"0106","version_name":"1.06","path":"http://h/ms"})";
            return R"({"name":"AP","version":"1005","version_name":"V1.0.0.5"})";
        });
    }

    // An installer program takes the chosen updates when installer is set.
    CSetWnd::Options Options(bool withMouse = true, bool installer = true) const
    {
        // The present product has current firmware 0x0105, which the list shows as V0105.
        std::vector<PresentProduct> present;
        if (withMouse)
            present.push_back({0x320F, 0x221C, 0x0105});
        CSetWnd::Options options;
        options.items = ItemsToQuery(BuildUpdateItems(present, 1005));
        options.update = {server.BaseUrl(), {}, folder.PathText()};
        options.languageConfig = LanguageConfig();
        // The autostart entry lives under the temporary folder, so the user's own autostart files
        // are untouched.
        options.autostartFile = folder / "autostart" / "gaming-device.desktop";
        options.program = QStringLiteral("/opt/gd/bin/gaming-device");
        options.installerAvailable = installer;
        return options;
    }

    // Finds a named control inside the widget of the given list row.
    static QWidget* RowControl(CSetWnd& window, int row, const char* name)
    {
        auto* list = Find<QListWidget>(&window, "device_update_list_info");
        return Find(list->itemWidget(list->item(row)), name);
    }
    static QString RowText(CSetWnd& window, int row, const char* name)
    {
        return RowControl(window, row, name)->property("text").toString();
    }
    // The check has ended in state and the window has shown it (the checking
    // ring goes when the window shows the check's end, a queued call later).
    static bool Shows(CSetWnd& window, UpdateState state)
    {
        return window.Model().State() == state && Find(&window, "update_status_ring")->isHidden();
    }
    // Shown, checked, and the mouse row queued for the installer.
    static void StartUpdate(CSetWnd& window)
    {
        // Clicking update opens the confirmation page, and OK queues the selected mouse row and
        // starts waiting for the installer. Callers wrap this helper in ASSERT_NO_FATAL_FAILURE
        // because an ASSERT failing here only returns from the helper.
        window.show();
        GD_WAIT_TRUE(Shows(window, UpdateState::HaveUpdates));
        Find<QAbstractButton>(&window, "update_fw_and_ap")->click();
        Find<QAbstractButton>(&window, "update_OK_btn")->click();
        ASSERT_TRUE(window.Model().WaitingForInstaller());
    }
};

TEST_F(SetWndTest, UpdateListShowsTheServersAnswersAndTheChoices)
{
    // The arguments are no owner, 96 DPI and language index 0.
    CSetWnd window(nullptr, 96, 0, Options());
    ASSERT_TRUE(window.IsBuilt());
    window.show();
    GD_WAIT_TRUE(Shows(window, UpdateState::HaveUpdates));
    // The rows may appear after the state changes, so their count is awaited on its own.
    GD_WAIT_TRUE(Find<QListWidget>(&window, "device_update_list_info")->count() == 2);

    auto* list = Find<QListWidget>(&window, "device_update_list_info");
    EXPECT_TRUE(qobject_cast<CUpdateInfoListItemUI*>(list->itemWidget(list->item(0))));
    auto* mouseCheck = qobject_cast<QCheckBox*>(RowControl(window, 0, "check_name_select"));
    EXPECT_EQ(mouseCheck->text(), QStringLiteral("MS"));
    EXPECT_TRUE(mouseCheck->isChecked());
    EXPECT_TRUE(mouseCheck->isEnabled());
    EXPECT_EQ(RowText(window, 0, "OldRev"), QStringLiteral("V0105"));
    EXPECT_EQ(RowText(window, 0, "updateRev"), QStringLiteral("V0106"));
    EXPECT_EQ(RowText(window, 0, "update_status_text"), T("NeedUpdateText"));
    // The row keeps its download path in the userdata property of the checkbox's parent.
    EXPECT_EQ(RowControl(window, 0, "check_name_select")->parentWidget()->property("userdata").toString(),
              QStringLiteral("http://h/ms"));

    auto* programCheck = qobject_cast<QCheckBox*>(RowControl(window, 1, "check_name_select"));
    EXPECT_EQ(programCheck->text(), QStringLiteral("AP"));
    // The program is up to date, so its check is disabled and greyed, with no new revision.
    EXPECT_FALSE(programCheck->isEnabled());
    EXPECT_EQ(RowText(window, 1, "OldRev"), QStringLiteral("V1005"));
    EXPECT_EQ(RowText(window, 1, "updateRev"), QString());
    EXPECT_EQ(RowText(window, 1, "update_status_text"), T("UpdateOkText"));
    EXPECT_TRUE(RowControl(window, 1, "check_name_select")->property("grey").toBool());

    // The selection box decides whether the update can start.
    QWidget* updateButton = Find(&window, "update_fw_and_ap");
    EXPECT_TRUE(updateButton->isEnabled());
    EXPECT_FALSE(updateButton->isHidden());
    // Unchecking the only selectable row disables and hides the update button, and checking it
    // again enables the button.
    mouseCheck->click();
    EXPECT_FALSE(updateButton->isEnabled());
    EXPECT_TRUE(updateButton->isHidden());
    mouseCheck->click();
    EXPECT_TRUE(updateButton->isEnabled());

    auto* pages = Find<QStackedWidget>(&window, "get_update_tab_layout");
    // Page 1 is the confirmation page. OK returns to page 0 and marks the row DownloadWait.
    Find<QAbstractButton>(&window, "update_fw_and_ap")->click();
    EXPECT_EQ(pages->currentIndex(), 1);
    Find<QAbstractButton>(&window, "update_OK_btn")->click();
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(window.Model().Rows()[0].state, UpdateRowState::DownloadWait);
    EXPECT_EQ(RowText(window, 0, "update_status_text"), T("DownloadWaitText"));
}

TEST_F(SetWndTest, InstallerReportsWalkTheRowAndTheWindowClosesAfterwards)
{
    CSetWnd window(nullptr, 96, 0, Options());
    ASSERT_NO_FATAL_FAILURE(StartUpdate(window));
    // Report code 4 carries progress, so 42 shows as 42% in the row.
    window.OnUpdaterStatus(4, 42);
    EXPECT_EQ(RowText(window, 0, "update_progress_value"), QStringLiteral("42%"));
    EXPECT_FALSE(RowControl(window, 0, "update_progress_value")->isHidden());
    window.OnUpdaterStatus(9, 0);  // not a report
    // An unknown code changes nothing, and the wait goes on.
    EXPECT_TRUE(window.Model().WaitingForInstaller());

    // Code 1 marks success: the row turns UpdateOk, its old revision becomes the new one, and
    // closing afterwards asks nothing.
    window.OnUpdaterStatus(1, 0);
    EXPECT_EQ(window.Model().Rows()[0].state, UpdateRowState::UpdateOk);
    EXPECT_EQ(RowText(window, 0, "OldRev"), QStringLiteral("V0106"));
    Find<QAbstractButton>(&window, "closebtn")->click();
    EXPECT_FALSE(window.isVisible());
    // A result of 0 means the window closed without accepting.
    EXPECT_EQ(window.result(), 0);
    EXPECT_TRUE(Dialogs::TakeShownMessages().empty()) << "nothing waited: nobody is asked";
}

TEST_F(SetWndTest, EveryWayOutWhileTheInstallerWorksAsksFirst)
{
    struct Way {
        const char* what;
        std::function<void(CSetWnd&)> close;
    };
    // Each way out is tried twice: first with the question refused, then with it confirmed.
    const Way ways[] = {
        {"close button", [](CSetWnd& w) { Find<QAbstractButton>(&w, "closebtn")->click(); }},
        {"later button", [](CSetWnd& w) { Find<QAbstractButton>(&w, "laterbtn")->click(); }},
        {"Escape", [](CSetWnd& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        // As the window manager closes a window (its close button, Alt+F4).
        {"window manager",
         [](CSetWnd& w) {
             QCloseEvent close;
             // Marking the event spontaneous makes it look as if it came from the window system,
             // not from the program.
             QSpontaneKeyEvent::setSpontaneous(&close);
             qApp->notify(&w, &close);  // sendEvent would make it the program's
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        CSetWnd window(nullptr, 96, 0, Options());
        ASSERT_NO_FATAL_FAILURE(StartUpdate(window));

        // The queued 0 answers cancel, so the window stays and keeps waiting. Exactly one question
        // is shown, with the stop-waiting key and confirm and cancel buttons.
        Dialogs::QueueMessageBoxAnswer(0);
        way.close(window);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.Model().WaitingForInstaller());
        std::vector<Dialogs::ShownMessage> asked = Dialogs::TakeShownMessages();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, QStringLiteral("update_stop_waiting_text"));
        EXPECT_EQ(asked[0].buttonKind, Dialogs::kConfirmCancel);

        // The queued 1 confirms, so the window closes and stops waiting after one more question.
        Dialogs::QueueMessageBoxAnswer(1);
        way.close(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.Model().WaitingForInstaller());
        EXPECT_EQ(Dialogs::TakeShownMessages().size(), 1u);
    }
}

TEST_F(SetWndTest, TheProgramClosesTheWindowWithoutAskingAndTheWaitEnds)
{
    // The tray's exit, or its click that hides the program.
    CSetWnd window(nullptr, 96, 0, Options());
    ASSERT_NO_FATAL_FAILURE(StartUpdate(window));
    // A close the program makes itself is not spontaneous. It returns true, asks nothing and ends
    // the wait.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(Dialogs::TakeShownMessages().empty());
    EXPECT_FALSE(window.Model().WaitingForInstaller());
}

TEST_F(SetWndTest, AnInstallerSilentForTheTimeLimitFailsTheRow)
{
    CSetWnd::Options options = Options();
    // With a 200 ms limit and no report at all, the limit runs out quickly.
    options.installerTimeLimit = std::chrono::milliseconds(200);
    CSetWnd window(nullptr, 96, 0, options);
    ASSERT_NO_FATAL_FAILURE(StartUpdate(window));
    EXPECT_EQ(Find<QLabel>(&window, "Update_Status_text")->text(), T("ISUpdateINGText"));

    // When the limit runs out, the row fails with the no-answer text and the header returns to the
    // updates-available text.
    GD_WAIT_TRUE(!window.Model().WaitingForInstaller());
    EXPECT_EQ(window.Model().Rows()[0].state, UpdateRowState::UpdateFail);
    EXPECT_EQ(RowText(window, 0, "update_status_text"), T("UpdateNoAnswerText"));
    EXPECT_EQ(Find<QLabel>(&window, "Update_Status_text")->text(), T("HaveUpdateInfoText"));
    // It can be tried again, and the window closes without a question.
    EXPECT_TRUE(Find(&window, "update_fw_and_ap")->isEnabled());
    Find<QAbstractButton>(&window, "closebtn")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(Dialogs::TakeShownMessages().empty());
}

TEST_F(SetWndTest, WithoutAnInstallerANewerVersionLinksToItsDownload)
{
    UrlCatcher catcher;
    // With installer set to false, this window cannot install.
    CSetWnd window(nullptr, 96, 0, Options(true, false));
    window.show();
    GD_WAIT_TRUE(Shows(window, UpdateState::HaveUpdates));
    GD_WAIT_TRUE(Find<QListWidget>(&window, "device_update_list_info")->count() == 2);

    // Nothing offers to install it.
    EXPECT_TRUE(Find(&window, "update_fw_and_ap")->isHidden());
    auto* check = qobject_cast<QCheckBox*>(RowControl(window, 0, "check_name_select"));
    // The newer row can be neither checked nor selected, yet it still shows V0106.
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(RowText(window, 0, "updateRev"), QStringLiteral("V0106"));
    EXPECT_EQ(Find<QLabel>(&window, "Update_Status_text")->text(), T("HaveManualUpdateInfoText"));

    // The row says where to get it instead; the up-to-date row has no link.
    auto* download = qobject_cast<QAbstractButton*>(RowControl(window, 0, "update_download_btn"));
    ASSERT_TRUE(download);
    EXPECT_FALSE(download->isHidden());
    EXPECT_EQ(download->text(), T("UpdateDownloadText"));
    EXPECT_EQ(download->toolTip(), QStringLiteral("http://h/ms"));
    EXPECT_TRUE(RowControl(window, 1, "update_download_btn")->isHidden());
    // The click opens exactly the row's path through QDesktopServices, where UrlCatcher records
    // it.
    download->click();
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("http://h/ms"))});

    // Closing needs no question either.
    Find<QAbstractButton>(&window, "closebtn")->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SetWndTest, TheServersTextsAreShownAsPlainText)
{
    // A newer program: its row shows the server's version name.
    server.SetReplyFn([](const RecordedRequest&) -> std::string {
        return R"({"name":"AP","version":"2000","version_name":"<img src='/etc/x.png'><b>2.0</b>",)"
               R"("path":"https://h/<b>ap</b>"})";
    });
    // Without the mouse, the program row is row 0.
    CSetWnd window(nullptr, 96, 0, Options(false, false));
    window.show();
    GD_WAIT_TRUE(Shows(window, UpdateState::HaveUpdates));
    auto* latest = qobject_cast<QLabel*>(RowControl(window, 0, "updateRev"));
    ASSERT_TRUE(latest);
    // The markup is shown literally, because the label uses PlainText.
    EXPECT_EQ(latest->text(), QStringLiteral("<img src='/etc/x.png'><b>2.0</b>"));
    EXPECT_EQ(latest->textFormat(), Qt::PlainText);
    for (const char* name : {"OldRev", "update_progress_value"})
        EXPECT_EQ(qobject_cast<QLabel*>(RowControl(window, 0, name))->textFormat(), Qt::PlainText) << name;
    EXPECT_EQ(Find<QLabel>(&window, "Update_Status_text")->textFormat(), Qt::PlainText);
    // The link's tooltip holds no markup either.
    const QString tip = RowControl(window, 0, "update_download_btn")->toolTip();
    EXPECT_FALSE(tip.contains(u'<')) << tip.toStdString();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("https://h/"))) << tip.toStdString();
}

TEST_F(SetWndTest, BesideItsOwnerTheRightEdgeIsThirtyScaledPixelsInside)
{
    struct Case {
        QRect owner;
        int dpi;
        QPoint topLeft;
    };
    const QSize size(CSetWnd::kWidth, CSetWnd::kHeight);
    // At 96 DPI the right margin is 30 and the top offset 60, so the first case gives 800-30-630 =
    // 140 and y = 60. At 144 DPI they scale to 45 and 90, giving (-50+1000-45-630, 20+90) = (275,
    // 110). The 630 subtracted is kWidth, as the right-edge check requires.
    const Case cases[] = {
        {QRect(0, 0, 800, 572), 96, QPoint(800 - 30 - 630, 60)},
        {QRect(312, 140, 800, 572), 96, QPoint(312 + 800 - 30 - 630, 200)},
        {QRect(-50, 20, 1000, 640), 144, QPoint(-50 + 1000 - 45 - 630, 110)},
    };
    for (const Case& c : cases) {
        const QPoint at = CSetWnd::BesidePosition(c.owner, size, c.dpi);
        EXPECT_EQ(at, c.topLeft);
        EXPECT_EQ(QRect(at, size).right(), c.owner.right() - 30 * c.dpi / 96);
    }
}

TEST_F(SetWndTest, FailedInstallLetsTheWindowClose)
{
    CSetWnd window(nullptr, 96, 0, Options());
    ASSERT_NO_FATAL_FAILURE(StartUpdate(window));
    // Code 3 fails the row, and a failed install lets close succeed.
    window.OnUpdaterStatus(3, 0);
    EXPECT_EQ(window.Model().Rows()[0].state, UpdateRowState::UpdateFail);
    EXPECT_TRUE(window.close());
}

TEST_F(SetWndTest, UpToDateShowsTheCheckDateInTheLanguageInUse)
{
    CSetWnd window(nullptr, 96, 0, Options(false));
    window.show();
    GD_WAIT_TRUE(Shows(window, UpdateState::UpToDate));
    // The expected date is today's, formatted as the update time file formats it.
    const QString date = QString::fromStdString(UpdateTimeFile::FormatDate(std::time(nullptr)));
    auto* status = Find<QLabel>(&window, "Update_Status_text");
    EXPECT_EQ(status->text(), T("UpdateIsLastText") + date);
    EXPECT_TRUE(Find(&window, "update_status_ring")->isHidden());
    EXPECT_FALSE(Find(&window, "update_status_image")->isHidden());

    // Switching language rewrites the status in the new language with the same date.
    SetLanguage("lan_cn.xml");
    EXPECT_EQ(status->text(), T("UpdateIsLastText") + date);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("已是最新")));
}

TEST_F(SetWndTest, LanguageListChoiceIsReportedAlsoForTheLanguageInUse)
{
    // Language index 1 selects the second entry at start.
    CSetWnd window(nullptr, 96, 1, Options(false));
    window.show();
    auto* combo = Find<QComboBox>(&window, "Language_combox_info");
    // This window's language config lists two languages.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), T("language_english_text"));
    EXPECT_EQ(combo->itemText(1), T("language_chinese_text"));
    EXPECT_EQ(combo->itemData(1).toString(), QStringLiteral("language_chinese_text"));
    EXPECT_EQ(combo->currentIndex(), 1);

    QSignalSpy chosen(&window, &CSetWnd::LanguageChosen);
    // Activating the entry already in use is reported too, and each activation is reported in
    // order. The window then holds index 0.
    emit combo->activated(1);
    emit combo->activated(0);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen[0][0].toInt(), 1);
    EXPECT_EQ(chosen[1][0].toInt(), 0);
    EXPECT_EQ(window.LanguageIndex(), 0);

    // A language change shows the list in the new language, the choice kept.
    SetLanguage("lan_cn.xml");
    EXPECT_EQ(combo->itemText(1), T("language_chinese_text"));
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(SetWndTest, AutostartSwitchWritesAndRemovesTheEntry)
{
    const CSetWnd::Options options = Options(false);
    CSetWnd window(nullptr, 96, 0, options);
    // The switch starts unchecked because the temporary autostart file does not exist yet.
    auto* check = Find<QCheckBox>(&window, "autostart_check");
    EXPECT_FALSE(check->isChecked());

    check->click();
    EXPECT_TRUE(check->isChecked());
    // Checking writes a desktop entry whose Exec line names options.program.
    ASSERT_TRUE(std::filesystem::exists(options.autostartFile));
    std::ifstream entry(options.autostartFile);
    const std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Exec=/opt/gd/bin/gaming-device"), std::string::npos) << text;

    // A new window takes its switch state from the file's presence, so it starts checked.
    // Unchecking removes the file.
    CSetWnd reopened(nullptr, 96, 0, options);
    EXPECT_TRUE(Find<QCheckBox>(&reopened, "autostart_check")->isChecked());
    Find<QCheckBox>(&reopened, "autostart_check")->click();
    EXPECT_FALSE(std::filesystem::exists(options.autostartFile));
}

TEST_F(SetWndTest, UnacceptedDpiUsesNinetySixAndSaysSo)
{
    // 100 is rejected, so 96 is used, the base size is kept and one debug line is logged.
    CSetWnd window(nullptr, 100, 0, Options(false));
    EXPECT_EQ(window.Dpi(), 96);
    EXPECT_EQ(window.size(), QSize(CSetWnd::kWidth, CSetWnd::kHeight));
    EXPECT_EQ(debug, std::vector<std::string>{"SET_WND DPI SET ERROR"});
    window.SetDpi(192);
    // 192 is twice 96, so both sides double.
    EXPECT_EQ(window.size(), QSize(2 * CSetWnd::kWidth, 2 * CSetWnd::kHeight));
}

} // namespace

#include "TestSetWnd.moc"
