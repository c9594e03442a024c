#pragma once

#include "devices/lighting/SyncLightThread.h"
#include "profiles/AudioStyleFile.h"
#include "profiles/DataFolders.h"
#include "shell/LightingBuses.h"
#include "shell/LightingPages.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class DevicePageView;
class GameEffects;
class LightingBusService;
class MusicLighting;
class SameModeAction;
class SuspendWatch;

// What decides the devices' lighting above a single page: the lighting
// control shared with other programs (over the session bus), the games'
// effects, suspend and resume (logind on the system bus), the same-mode
// action with its synchronised lighting thread, and the music lighting with
// its settings window and "AudioFile.json". The main window makes it (giving
// it the pages it may light), tells it of every page and shuts it down before
// the pages.
class LightingCoordinator : public QObject {
    Q_OBJECT
public:
    // Requests of other programs closer together than this are taken as one (the last).
    static constexpr int kRequestSpacingMs = 50;

    LightingCoordinator(LightingPages& pages, CDataFolders folders, LightingBuses buses, QObject* parent = nullptr);
    ~LightingCoordinator() override;

    // At the window's initialisation: the threads, the bus service (which
    // announces the lighting control) and the suspend watch.
    void Start();
    // Stops the threads and the capture; the pages may go after.
    void Shutdown();

    // A page made: its product takes part in same mode and music lighting.
    void PageAdded(DevicePageView& view);
    // Its widgets built (when first on view): its editors join in.
    void PageBuilt(DevicePageView& view);
    // Two or more products shown: the same-mode action is offered.
    void SameModeAllowed(bool moreThanOne);
    // logind: the system suspends (true) or resumed (false).
    void Sleeping(bool sleeping);
    bool Running() const { return m_running; }

    // The music settings window, modal; at most one.
    void OpenMusicWindow();
    const AudioStyleSet& AudioStyles() const { return m_audioStyles; }

    GameEffects& Games() { return *m_games; }
    MusicLighting& Music() { return *m_music; }
    SyncLightThread& Sync() { return m_sync; }
    LightingBusService& Bus() { return *m_bus; }

private:
    std::vector<DevicePageView*> PagesInOrder() const;
    int LightControlFlag() const;
    void Request(bool on);
    void ApplyRequest(int flag);
    void OnMusicStatus(const QString& textKey);
    // The chosen music group reaches the music lighting.
    void ApplyAudioStyles();
    // A keyboard's music page names the group in use.
    void ShowMusicGroup(DevicePageView& view) const;
    QString Describe() const;
    // The name of this window's own connection to a bus given by address.
    QString ConnectionName(const char* bus) const;

    LightingPages& m_pages;
    CDataFolders m_folders;
    LightingBuses m_buses;
    bool m_running = true;
    AudioStyleSet m_audioStyles;
    SyncLightThread m_sync;
    std::unique_ptr<SameModeAction> m_sameMode;
    GameEffects* m_games = nullptr;        // children
    MusicLighting* m_music = nullptr;
    LightingBusService* m_bus = nullptr;
    SuspendWatch* m_suspend = nullptr;
    QTimer m_requestSpacing;
    std::optional<int> m_pendingRequest;
};
