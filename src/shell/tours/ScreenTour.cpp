/*
 * Runs the screenshot tour over the main window. Run makes the folder, waits until the expected
 * device pages are shown and connected, and lets the previews animate. Then, for each language
 * read from the config, it applies the language and photographs every device page and function
 * tab, then the secondary windows, and finally restores the original language. Each picture goes
 * through Save, which numbers it within the language using m_prefix and m_number (reset by
 * TakeLanguage), writes a PNG and notifies the written handler. Every wait runs a nested event
 * loop so device reports and paints continue. The first failed write ends the tour with a message
 * in *error.
 */
#include "shell/tours/ScreenTour.h"

#include "devices/discovery/DeviceManager.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/discovery/SelectorTimerSchedule.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/common/ColorSelectWnd.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "shell/LightingCoordinator.h"
#include "shell/MainWnd.h"
#include "shell/SelectorBar.h"
#include "shell/pages/DevicePageView.h"
#include "shell/tours/KeyMacroTour.h"
#include "shell/windows/AboutWnd.h"
#include "shell/windows/LanguageConfig.h"
#include "shell/windows/LanguageManager.h"
#include "shell/windows/MsgWnd.h"
#include "shell/windows/MusicWnd.h"
#include "shell/windows/SetWnd.h"
#include "shell/windows/SkinFrame.h"
#include "ui/ControlFinder.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include <array>

namespace {

// Long enough for a shown window to lay itself out and paint.
constexpr int kSettleMs = 300;
// Interval for polling arrival and device busy state.
constexpr int kPollMs = 50;

struct TabName {
    const char* control;
    const char* what;
};
// Visited in this order on every page. Each control name maps to the word used in file names, and
// tabs whose button is absent or hidden are skipped.
constexpr std::array<TabName, 8> kTabs = {{{"deng_Op_tab", "lighting"},
                                           {"key_Op_tab", "buttons"},
                                           {"macro_Op_tab", "macro"},
                                           {"system_Op_tab", "system"},
                                           {"cursor_Op_tab", "recoil"},
                                           {"6533_voice_Op_tab", "equaliser"},
                                           {"magic_Op_tab", "voice-changer"},
                                           {"Virtual7.1_Op_tab", "surround"}}};

// Runs the event loop for a while: timers, device reports and paints go on.
void Pause(int ms)
{
    // A nested loop: other events, including device reports and timers, are delivered during the
    // pause, so code after a Pause may see changed state.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A breathing or flashing effect may be dark just when the picture is taken:
// waits (a while at most) until the brightest LED is lit well.
void WaitForLitLeds(const CVarnokUSBDevice& model)
{
    constexpr int kLitLevel = 128;
    constexpr int kLongestMs = 2000;
    constexpr int kStepMs = 20;
    // Counts as lit when any LED has level 128 or more. An empty LED list counts as lit, so
    // nothing is waited for.
    const auto lit = [&model] {
        const LedColourList& leds = model.LedColours();
        for (size_t i = 0; i < leds.Size(); ++i)
            if (leds.Get(i).level >= kLitLevel)
                return true;
        return leds.Size() == 0;
    };
    QElapsedTimer waited;
    waited.start();
    // The light buttons follow at the next light frame; a breathing light can
    // have dimmed by then, and is waited for again.
    do {
        // The 2000 ms limit is shared by both loops. After it expires, one more pause of two light
        // frames still runs before returning.
        while (!lit() && waited.elapsed() < kLongestMs)
            Pause(kStepMs);
        Pause(2 * DevicePageView::kLightFrameMs);
    } while (!lit() && waited.elapsed() < kLongestMs);
}

// Whether a function page shows anything: a visible control outside the
// empty pages ("placeholder") that editors of later versions fill.
bool HasContent(const QWidget* widget)
{
    if (widget->property("placeholder").toString() == QLatin1String("true"))
        return false;
    // Recurses over direct visible children only, so a visible descendant under a hidden parent
    // never counts.
    const QList<QWidget*> children = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    bool anyChild = false;
    for (const QWidget* child : children) {
        if (child->isHidden())
            continue;
        anyChild = true;
        if (HasContent(child))
            return true;
    }
    // A control of its own (a label, a button); an empty container shows nothing.
    return !anyChild && !widget->layout();
}

QString ProductWord(DeviceKind kind)
{
    // None, and any value not listed, fall through to "device".
    switch (kind) {
    case DeviceKind::Mouse:
    case DeviceKind::MouseReceiver: return QStringLiteral("mouse");
    case DeviceKind::Keyboard:
    case DeviceKind::KeyboardReceiver: return QStringLiteral("keyboard");
    case DeviceKind::MousePad: return QStringLiteral("mousepad");
    case DeviceKind::Headset: return QStringLiteral("headset");
    case DeviceKind::None: break;
    }
    return QStringLiteral("device");
}

} // namespace

ScreenTour::ScreenTour(CMainWnd& window, Options options, WrittenHandler written)
    : m_window(window), m_options(std::move(options)), m_written(std::move(written))
{
}

bool ScreenTour::Run(QString* error)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_options.folder)) {
        *error = QStringLiteral("the folder %1 for the screenshots cannot be made").arg(m_options.folder);
        return false;
    }
    if (!WaitForProducts(error))
        return false;
    Pause(m_options.animateMs);

    LanguageManager& language = m_window.Language();
    // The language shown before the tour, restored at the end only when it is a valid index (0 or
    // more).
    const int original = language.CurrentIndex();
    const std::vector<LanguageEntry> languages = LanguageConfig::Read(language.ConfigPath());
    bool ok = true;
    // Stops at the first language that fails, and still restores the original language below.
    for (size_t i = 0; i < languages.size() && ok; ++i) {
        m_window.ApplyLanguage(static_cast<int>(i));
        // Languages without a name are numbered by position, e.g. "lang2" for the third one.
        const QString prefix = languages[i].name.isEmpty() ? QStringLiteral("lang%1").arg(i) : languages[i].name;
        ok = TakeLanguage(prefix, error);
    }
    if (original >= 0)
        m_window.ApplyLanguage(original);
    return ok;
}

bool ScreenTour::WaitForProducts(QString* error)
{
    QElapsedTimer waited;
    waited.start();
    while (!Arrived()) {
        if (waited.elapsed() >= m_options.arrivalLimitMs) {
            // Whole seconds by integer division: 20000 ms gives 20, and 1500 ms gives 1.
            const int seconds = m_options.arrivalLimitMs / 1000;
            if (m_options.expectedPages > 0)
                *error = QStringLiteral("only %1 of the %2 products arrived within %3 s; no screenshots were taken")
                             .arg(m_window.Bar().ShownCount())
                             .arg(m_options.expectedPages)
                             .arg(seconds);
            else
                *error = QStringLiteral("the search for devices did not finish within %1 s; no screenshots were taken")
                             .arg(seconds);
            return false;
        }
        Pause(kPollMs);
    }
    return true;
}

bool ScreenTour::Arrived() const
{
    // The first discovery report shows the window.
    if (!m_window.isVisible())
        return false;
    SelectorBar& bar = m_window.Bar();
    // With expectedPages at 0 this check always passes, and only the window and connection checks
    // remain.
    if (bar.ShownCount() < m_options.expectedPages)
        return false;
    for (const SelectorBar::Item& item : bar.Items()) {
        if (!bar.Shown(item.deviceIndex))
            continue;
        // Connected.
        DeviceSession* page = m_window.Devices().Page(item.deviceIndex);
        // Every shown item needs a session that has completed at least one connect.
        if (!page || page->ConnectsDone() == 0)
            return false;
    }
    return true;
}

bool ScreenTour::TakeLanguage(const QString& prefix, QString* error)
{
    m_prefix = prefix;
    // Numbering restarts at 01 for each language.
    m_number = 0;
    Pause(kSettleMs);
    return TakePages(error) && TakeWindows(error);
}

bool ScreenTour::TakePages(QString* error)
{
    SelectorBar& bar = m_window.Bar();
    // With no device shown, a single picture of the window is taken under "no-device".
    if (bar.ShownCount() == 0)
        return Save(m_window.grab(), QStringLiteral("no-device"), error);
    for (const SelectorBar::Item& item : bar.Items()) {
        if (!bar.Shown(item.deviceIndex))
            continue;
        if (QAbstractButton* select = SelectorBar::SelectButton(item.widget))
            select->click();
        Pause(kSettleMs);
        DevicePageView* view = m_window.PageView(item.deviceIndex);
        // A shown item without a page view gets no picture at all.
        if (!view)
            continue;
        const QString product = ProductWord(view->Model().Kind());
        QWidget* page = view->Page();
        bool anyTab = false;
        bool settingsTaken = false;
        QAbstractButton* firstTab = nullptr;
        for (const TabName& tab : kTabs) {
            auto* button = FindControlAs<QAbstractButton>(page, QString::fromLatin1(tab.control));
            // firstTab becomes the first visible tab button, including one whose page later turns
            // out empty.
            if (!button || !button->isVisibleTo(page))
                continue;
            if (!firstTab)
                firstTab = button;
            button->click();
            Pause(kSettleMs);
            auto* functions = FindControlAs<QStackedWidget>(page, u"device_function_switch");
            // An empty or placeholder page gets no picture and does not count toward anyTab.
            if (functions && functions->currentWidget() && !HasContent(functions->currentWidget()))
                continue;
            anyTab = true;
            WaitForLitLeds(view->Model());
            if (!Save(m_window.grab(), product + u'-' + QString::fromLatin1(tab.what), error))
                return false;
            if (!TakeEditors(*view, product, QString::fromLatin1(tab.what), error))
                return false;
            // Lighting panels are taken only right after the lighting tab's own picture.
            if (std::string_view(tab.what) == "lighting" && !TakeLightingPanels(*view, product, error))
                return false;
            // The settings tabs are taken once per page, after the first tab that has content.
            if (!settingsTaken && !TakeSettingsTabs(page, product, error))
                return false;
            settingsTaken = true;
        }
        if (anyTab)
            continue;
        // No function page shows anything yet: the product's picture on its first tab.
        if (firstTab) {
            firstTab->click();
            Pause(kSettleMs);
        }
        WaitForLitLeds(view->Model());
        if (!Save(m_window.grab(), product, error))
            return false;
    }
    return true;
}

bool ScreenTour::TakeEditors(DevicePageView& view, const QString& product, const QString& tab, QString* error)
{
    // Captures this and error, so the editor tours number and write their pictures like any other,
    // and report write failures the same way.
    const KeyMacroTour::Save save = [this, error](const QString& what) { return Save(m_window.grab(), what, error); };
    if (tab == QLatin1String("buttons"))
        return KeyMacroTour::TakeKeys(view, product, save, Pause);
    if (tab == QLatin1String("macro"))
        return KeyMacroTour::TakeMacro(view, product, save, Pause);
    if (tab == QLatin1String("recoil"))
        return TakeRecoilWritten(view, product, error);
    return true;
}

bool ScreenTour::TakeRecoilWritten(DevicePageView& view, const QString& product, QString* error)
{
    // The line beside "Write to mouse" once the patterns are in the (emulated) mouse.
    auto* write = FindControlAs<QAbstractButton>(view.Page(), u"shootdate_save_btn");
    // isVisible requires the button and all its ancestors to be shown; a hidden button means no
    // picture and no failure.
    if (!write || !write->isVisible())
        return true;
    write->click();
    QElapsedTimer waited;
    waited.start();
    // Waits while the device is busy, bounded by the same limit as product arrival.
    while (view.Device().Busy() && waited.elapsed() < m_options.arrivalLimitMs)
        Pause(kPollMs);
    Pause(kSettleMs);
    return Save(m_window.grab(), product + QStringLiteral("-recoil-written"), error);
}

bool ScreenTour::TakeSettingsTabs(QWidget* page, const QString& name, QString* error)
{
    // The mouse's settings tabs beside its picture (DPI, polling); the first shows already.
    static constexpr std::array<const char*, 2> kSettings = {"dpi", "polling"};
    for (size_t i = 0; i < kSettings.size(); ++i) {
        // Options _1 and _2 match "dpi" and "polling"; _0 is the one already shown. The loop
        // returns at the first option that is absent or hidden.
        auto* option = FindControlAs<QAbstractButton>(page, QStringLiteral("mouse_device_seting_option_%1").arg(i + 1));
        if (!option || !option->isVisibleTo(page))
            return true;
        option->click();
        Pause(kSettleMs);
        if (!Save(m_window.grab(), name + u'-' + QString::fromLatin1(kSettings[i]), error))
            return false;
    }
    // Reselects the first option so later tabs of the page show it again.
    if (auto* first = FindControlAs<QAbstractButton>(page, u"mouse_device_seting_option_0"))
        first->click();
    return true;
}

bool ScreenTour::TakeWindows(QString* error)
{
    {
        // Each window is grabbed before closing and saved after. The unique_ptr destroys it at the
        // block's end, even when saving fails.
        const std::unique_ptr<CSetWnd> settings = m_window.CreateSettingsWindow(true);
        settings->show();
        Pause(kSettleMs);
        const QPixmap picture = settings->grab();
        settings->close();
        if (!Save(picture, QStringLiteral("settings"), error))
            return false;
    }
    {
        const std::unique_ptr<CAboutWnd> about = m_window.CreateAboutWindow();
        about->show();
        Pause(kSettleMs);
        const QPixmap picture = about->grab();
        about->close();
        if (!Save(picture, QStringLiteral("about"), error))
            return false;
    }
    {
        CMsgWnd box(&m_window);
        box.SetDpi(m_window.Dpi());
        box.SetText(QStringLiteral("message_text_22"), true);
        box.SetButtons(1);
        box.show();
        Pause(kSettleMs);
        const QPixmap picture = box.grab();
        box.close();
        if (!Save(picture, QStringLiteral("message"), error))
            return false;
    }
    {
        CColorSelectWnd::Options options;
        options.initial = 0xFF19D3FF;
        options.dpi = m_window.Dpi();
        CColorSelectWnd picker(&m_window, options);
        picker.show();
        Pause(kSettleMs);
        const QPixmap picture = picker.grab();
        picker.close();
        if (!Save(picture, QStringLiteral("colour-picker"), error))
            return false;
    }
    // The music window is taken only when the main window has a lighting coordinator.
    if (LightingCoordinator* lighting = m_window.LightingCoordination()) {
        CMusicWnd music(&m_window, lighting->AudioStyles(), m_window.Dpi());
        music.show();
        Pause(kSettleMs);
        const QPixmap picture = music.grab();
        music.close();
        if (!Save(picture, QStringLiteral("music"), error))
            return false;
    }
    if (auto* skinButton = FindControlAs<QWidget>(&m_window, u"skinbtn")) {
        // Held as a QPointer, so a frame that Open did not create, or that was already destroyed,
        // is skipped.
        QPointer<CSkinFrame> frame = CSkinFrame::Open(&m_window, skinButton);
        if (frame) {
            Pause(kSettleMs);
            // Painted over the main window so the picture shows the drop-down in place.
            const QPixmap picture = WindowWith(frame);
            frame->close();
            if (!Save(picture, QStringLiteral("skin"), error))
                return false;
        }
    }
    if (QMenu* menu = m_window.TrayMenu()) {
        // Opens at the window's centre, given in global coordinates.
        menu->popup(m_window.mapToGlobal(m_window.rect().center()));
        Pause(kSettleMs);
        const QPixmap picture = menu->grab();
        menu->hide();
        if (!Save(picture, QStringLiteral("tray-menu"), error))
            return false;
    }
    return true;
}

bool ScreenTour::TakeLightingPanels(DevicePageView& view, const QString& product, QString* error)
{
    // The keyboard's own panels, laid out as their effects show them; the product keeps its effect.
    auto* editor = view.EditorOf<LightEffectsEditor>();
    // Only an editor whose LayoutKind is 1 gets these pictures; the others return with no picture.
    if (!editor || editor->LayoutKind() != 1)
        return true;
    const int shown = editor->GetEffect();
    for (const auto& [effect, what] : {std::pair{29, "lighting-music"}, std::pair{20, "lighting-custom-keys"}}) {
        editor->SelectEffect(effect);
        Pause(kSettleMs);
        if (!Save(m_window.grab(), product + u'-' + QString::fromLatin1(what), error))
            return false;
    }
    // Puts back the effect shown before, so the product keeps it.
    editor->SelectEffect(shown);
    return true;
}

QPixmap ScreenTour::WindowWith(QWidget* popup) const
{
    QPixmap picture = m_window.grab();
    QPainter painter(&picture);
    // Offset is the popup's global top-left minus the window's. A window at (100,50) and a popup
    // at (340,210) draw at (240,160).
    painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - m_window.mapToGlobal(QPoint(0, 0)), popup->grab());
    return picture;
}

bool ScreenTour::Save(const QPixmap& picture, const QString& what, QString* error)
{
    // The number advances even when the write then fails.
    ++m_number;
    // Zero-padded to two digits: 3 gives "en-03-what.png", while 100 stays "100".
    const QString path = QDir(m_options.folder)
                             .absoluteFilePath(QStringLiteral("%1-%2-%3.png")
                                                   .arg(m_prefix)
                                                   .arg(m_number, 2, 10, QLatin1Char('0'))
                                                   .arg(what));
    // A null grab counts as a failed write.
    if (picture.isNull() || !picture.save(path, "PNG")) {
        *error = QStringLiteral("the screenshot %1 could not be written").arg(path);
        return false;
    }
    if (m_written)
        m_written(path);
    return true;
}
