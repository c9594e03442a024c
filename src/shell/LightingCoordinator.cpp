/*
 * Wires the page-independent lighting parts together and to the window through LightingPages. The
 * constructor creates the game effects, music lighting, bus service and suspend watch as children
 * and routes bus requests, suspend notices and lighting-switch changes between them. Start loads
 * the audio styles, starts the sync thread and connects both buses; Shutdown stops the music and
 * sync thread and also runs from the destructor. Requests to change the lighting control from the
 * bus are spaced by a single-shot timer that keeps only the latest pending one.
 */
#include "shell/LightingCoordinator.h"

#include "devices/discovery/DeviceOptionTable.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/discovery/GameEffects.h"
#include "devices/lighting/SyncLightThread.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/lighting/MusicLightingEditor.h"
#include "editors/lighting/EffectLayout.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "platform/BusRequests.h"
#include "platform/DebugLog.h"
#include "shell/LightingControl.h"
#include "shell/MusicLighting.h"
#include "shell/SameModeAction.h"
#include "shell/SuspendWatch.h"
#include "shell/dbus/LightingBusService.h"
#include "shell/pages/DevicePageView.h"
#include "shell/windows/MusicWnd.h"
#include "ui/SkinContext.h"
#include "update/ProgramVersion.h"

#include <QDBusConnection>

#include <algorithm>

namespace {

// nullopt: the standard bus; empty: none; else the bus at that address, as
// a connection of its own called name.
QDBusConnection Connect(const std::optional<QString>& address, QDBusConnection::BusType type, const QString& name)
{
    // No address means the standard session or system bus for the given type.
    if (!address)
        return type == QDBusConnection::SessionBus ? QDBusConnection::sessionBus() : QDBusConnection::systemBus();
    // An empty address gives a connection with no name, which is not connected, so nothing gets
    // registered or watched.
    if (address->isEmpty())
        return QDBusConnection(QString());
    // Any other address gets a named connection of its own, which the destructor disconnects by
    // that name.
    return QDBusConnection::connectToBus(*address, name);
}

bool IsKeyboard(DeviceKind kind) { return kind == DeviceKind::Keyboard || kind == DeviceKind::KeyboardReceiver; }

// Keyboards, mice, mouse pads, headsets.
int KindOrder(DeviceKind kind)
{
    // Smaller numbers sort first in PagesInOrder; DeviceKind::None and any unlisted value fall
    // through to 4, after every known kind.
    switch (kind) {
    case DeviceKind::Keyboard:
    case DeviceKind::KeyboardReceiver: return 0;
    case DeviceKind::Mouse:
    case DeviceKind::MouseReceiver: return 1;
    case DeviceKind::MousePad: return 2;
    case DeviceKind::Headset: return 3;
    case DeviceKind::None: break;
    }
    return 4;
}

} // namespace

LightingCoordinator::LightingCoordinator(LightingPages& pages, CDataFolders folders, LightingBuses buses, QObject* parent)
    : QObject(parent), m_pages(pages), m_folders(std::move(folders)), m_buses(std::move(buses))
{
    m_sameMode = std::make_unique<SameModeAction>(m_sync, [this] { return PagesInOrder(); });
    // The game effects look up the page on view each time an event arrives, so they follow page
    // changes without being told.
    m_games = new GameEffects(
        [this]() -> DeviceSession* {
            DevicePageView* view = m_pages.PageOnView();
            return view ? &view->Device() : nullptr;
        },
        this);
    m_music = new MusicLighting(this);
    connect(m_music, &MusicLighting::StatusChanged, this, &LightingCoordinator::OnMusicStatus);
    // The factory's group names are said in the language in use.
    connect(&SkinContext::Instance(), &SkinContext::LanguageChanged, this, &LightingCoordinator::ApplyAudioStyles);
    LightingBusService::Handlers handlers;
    // Without a lighting switch the flag reads as 1, so the bus reports the lighting as
    // controlled.
    handlers.lightingControl = [this] { return LightControlFlag() == 1; };
    handlers.setLightingControl = [this](bool on) { Request(on); };
    handlers.gameEvent = [this](const BusRequests::GameEvent& event) { m_games->Event(event); };
    handlers.updaterStatus = [this](uint32_t wparam, uint32_t lparam) { m_pages.ShowUpdaterStatus(wparam, lparam); };
    handlers.describe = [this] { return Describe(); };
    m_bus = new LightingBusService(std::move(handlers), this);
    m_suspend = new SuspendWatch(this);
    connect(m_suspend, &SuspendWatch::Sleeping, this, &LightingCoordinator::Sleeping);
    m_requestSpacing.setSingleShot(true);
    m_requestSpacing.setInterval(kRequestSpacingMs);
    // When the spacing timer ends, a request that arrived meanwhile is applied and the timer
    // starts again. Example: requests at 0 ms, 20 ms and 30 ms; the first applies at once, the 30
    // ms one overwrites the 20 ms one, and it applies at 50 ms.
    connect(&m_requestSpacing, &QTimer::timeout, this, [this] {
        if (const std::optional<int> flag = std::exchange(m_pendingRequest, std::nullopt))
            ApplyRequest(*flag);
    });
    if (LightingControl* control = m_pages.LightingSwitch()) {
        connect(control, &LightingControl::Announced, m_bus, &LightingBusService::Announce);
        // Every flag or suspension change reaches the bus and tells the music lighting whether the
        // lighting is driven, meaning the flag is 1 and the system is not suspended.
        connect(control, &LightingControl::Changed, this, [this, control](int flag) {
            m_bus->FlagChanged(flag == 1);
            m_music->SetLightingDriven(control->Driving());
        });
    }
    // The destructor clears this opener, so music editors cannot call back into a destroyed
    // coordinator.
    MusicLightingEditor::SetMusicWindowOpener([this](QWidget*) { OpenMusicWindow(); });
}

LightingCoordinator::~LightingCoordinator()
{
    Shutdown();
    MusicLightingEditor::SetMusicWindowOpener({});
    // Both names are disconnected whether or not Connect used them, since the names do not depend
    // on the addresses.
    for (const QString& name : {ConnectionName("session"), ConnectionName("system")})
        QDBusConnection::disconnectFromBus(name);
}

QString LightingCoordinator::ConnectionName(const char* bus) const
{
    // The object's address in hex makes the name unique per coordinator, e.g. "gd-session-"
    // followed by the hex digits of this, so two coordinators in one process never share a named
    // connection.
    return QStringLiteral("gd-%1-%2").arg(QString::fromLatin1(bus)).arg(reinterpret_cast<quintptr>(this), 0, 16);
}

void LightingCoordinator::Start()
{
    m_audioStyles = AudioStyleFile::Load(m_folders.GetAppDataRoot(), m_folders.GetDefaultDataFolder());
    ApplyAudioStyles();
    m_sync.Start();
    // The current flag is announced only when registration on the session bus succeeds.
    if (m_bus->Register(Connect(m_buses.session, QDBusConnection::SessionBus, ConnectionName("session"))))
        m_bus->Announce(LightControlFlag() == 1);
    m_suspend->Watch(Connect(m_buses.system, QDBusConnection::SystemBus, ConnectionName("system")));
}

void LightingCoordinator::Shutdown()
{
    m_music->Stop();
    m_sync.Stop();
}

std::vector<DevicePageView*> LightingCoordinator::PagesInOrder() const
{
    std::vector<DevicePageView*> views;
    for (DevicePageView* view : m_pages.LightablePages())
        if (view)
            views.push_back(view);
    // stable_sort keeps the LightablePages order within a kind: [Mouse A, Keyboard, Mouse B]
    // becomes [Keyboard, Mouse A, Mouse B]. Null pages were dropped above.
    std::stable_sort(views.begin(), views.end(),
                     [](DevicePageView* a, DevicePageView* b) { return KindOrder(a->Kind()) < KindOrder(b->Kind()); });
    return views;
}

void LightingCoordinator::PageAdded(DevicePageView& view)
{
    CVarnokUSBDevice& model = view.Device().Model();
    // The LED list and the channel's flags are safe to use from the thread.
    m_sync.AddTarget({[&model] { return model.ChannelA().IsOpen() && model.ChannelA().PreviewHold(); },
                      [&model](Rgb colour, uint8_t level) { model.LedColours().SetAll(colour, level); }});
    // Music lighting is tied to a keyboard's device; a later keyboard page replaces an earlier
    // one.
    if (IsKeyboard(view.Kind())) {
        m_music->SetKeyboard(&view.Device());
        // Whether its effect plays music follows the page's state, built or not.
        view.SetLightInfoListener([this](const LightInfoRecord& record, bool connected) {
            m_music->SetAudioEffectShown(connected
                                         && EffectLayout::Of(EffectLayout::kKeyboard, record.selectItem).audioShown);
        });
    }
}

void LightingCoordinator::PageBuilt(DevicePageView& view)
{
    if (auto* editor = view.EditorOf<LightEffectsEditor>()) {
        editor->SetSameModeAllowed(m_sameMode->Allowed());
        DevicePageView* source = &view;
        // The page is captured as a pointer, so same mode runs from the page whose editor asked.
        connect(editor, &LightEffectsEditor::SameModeRequested, this, [this, source] { m_sameMode->Run(*source); });
    }
    if (auto* audio = view.EditorOf<MusicLightingEditor>())
        audio->ShowMusicStatus(m_music->Status());
    if (IsKeyboard(view.Kind()))
        ShowMusicGroup(view);
}

void LightingCoordinator::SameModeAllowed(bool moreThanOne) { m_sameMode->SetAllowed(moreThanOne); }

void LightingCoordinator::Sleeping(bool sleeping)
{
    // While sleeping, game events are ignored and the switch tells the pages 0.
    m_running = !sleeping;
    m_games->SetRunning(m_running);
    if (LightingControl* control = m_pages.LightingSwitch())
        control->SetSuspended(sleeping);
}

void LightingCoordinator::Request(bool on)
{
    const int flag = BusRequests::LightingRequest(on);
    // While the spacing timer runs, only the newest request is kept, overwriting any earlier
    // pending one.
    if (m_requestSpacing.isActive()) {
        m_pendingRequest = flag;
        return;
    }
    ApplyRequest(flag);
}

void LightingCoordinator::ApplyRequest(int flag)
{
    if (LightingControl* control = m_pages.LightingSwitch())
        control->Request(flag);
    // The timer restarts after every applied request, including one that was pending.
    m_requestSpacing.start();
}

void LightingCoordinator::OnMusicStatus(const QString& textKey)
{
    for (DevicePageView* view : PagesInOrder())
        if (auto* audio = view->EditorOf<MusicLightingEditor>())
            audio->ShowMusicStatus(textKey);
}

QString LightingCoordinator::Describe() const
{
    std::vector<BusRequests::Selector> selectors;
    for (const DeviceOption& row : DeviceOptionTable::Rows())
        selectors.push_back({row.vendorId, row.productId, row.kind});
    return QString::fromStdString(BusRequests::DescribeJson("Gaming device", ProgramVersion(), selectors));
}

int LightingCoordinator::LightControlFlag() const
{
    const LightingControl* control = m_pages.LightingSwitch();
    // Falls back to 1, the lighting control's starting value, when the window has no switch.
    return control ? control->Flag() : 1;
}

void LightingCoordinator::OpenMusicWindow()
{
    // The window edits a copy, so cancelling leaves the current styles and the stored file
    // unchanged.
    AudioStyleSet styles = m_audioStyles;
    if (!m_pages.RunMusicWindow(styles))
        return;
    m_audioStyles = styles;
    AudioStyleFile::Store(m_folders.GetAppDataRoot(), m_audioStyles);
    ApplyAudioStyles();
}

void LightingCoordinator::ApplyAudioStyles()
{
    // An out-of-range selection read from the file, such as -1, uses the nearest valid group, here
    // group 0.
    const int group = std::clamp(m_audioStyles.selected, 0, AudioStyleSet::kGroups - 1);
    const std::array<uint8_t, 3>& levels = m_audioStyles.levels[static_cast<size_t>(group)];
    m_music->SetMix(levels);
    for (DevicePageView* view : PagesInOrder())
        ShowMusicGroup(*view);
}

void LightingCoordinator::ShowMusicGroup(DevicePageView& view) const
{
    const int group = std::clamp(m_audioStyles.selected, 0, AudioStyleSet::kGroups - 1);
    if (auto* audio = view.EditorOf<MusicLightingEditor>())
        audio->ShowMusicGroup(CMusicWnd::DisplayName(m_audioStyles, group));
}
