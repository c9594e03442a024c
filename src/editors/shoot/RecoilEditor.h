#pragma once

#include "editors/common/EventListModel.h"
#include "editors/common/PageEditor.h"
#include "profiles/ShootFileStore.h"

#include <array>

class BusySpinner;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The recoil editor of the mouse page: four guns of 30 bullets, a bullet's
// horizontal and vertical move and pause, one file per gun (CShootFileStore),
// factory restore, import and export of ".Shoot" files, and the four
// sequences sent to the mouse (WriteRecoil). Files are read and written on
// the mouse's worker; the editor keeps each gun's document as read, so the
// other bullets and the other keys of a file stay as they are. Until the
// files are read the editor is disabled and shows that it is busy; a saved
// bullet writes its own events back and leaves the others as read.
class RecoilEditor : public PageEditor {
    Q_OBJECT
public:
    static constexpr int kGuns = CShootFileStore::kGunCount;
    static constexpr int kBullets = CShootFileStore::kBullets;
    // A move goes to the mouse as one byte, a pause as 16 bits.
    static constexpr int kMaxDistance = 255;
    static constexpr int kMaxPause = 65535;

    RecoilEditor(MouseContext context, QWidget* root);

    void SelectGun(int n);
    void SelectBullet(int n);
    int Gun() const { return m_gun; }
    int BulletIndex() const { return m_bullet; }
    // The gun files are read (the editor takes edits).
    bool Loaded() const { return m_loaded; }
    // The events of a gun as the editor holds them.
    const EventListModel& Events(int gun) const { return *m_events[static_cast<size_t>(gun)]; }

private:
    KindSession<CVarnokMouseDevice> m_mouse;
    void ShowBullet();
    void SaveBullet();
    void ShowDirections();
    void SetLoading(bool loading);
    void TakeDocument(int gun, Json::Value document);
    void Reset();
    void Import();
    // A checked file for the gun: refused in words, or stored (a shorter
    // pattern than the gun's only when the user confirms).
    void TakeImport(int gun, ShootFileCheck check);
    void Export();
    void WriteToMouse();
    // WriteRecoil's result in words: written (beside the button), refused,
    // or the events that do not fit.
    void ShowWriteResult(int result);
    // The line beside "Write to mouse" (a language key; null clears it).
    void ShowResult(const char* key);

    std::array<QAbstractButton*, kGuns> m_gunOptions{};
    std::array<QAbstractButton*, kBullets> m_bulletOptions{};
    QStackedWidget* m_pictures = nullptr;
    QLabel* m_index = nullptr;
    QAbstractButton* m_xCheck = nullptr;
    QAbstractButton* m_yCheck = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_delay = nullptr;
    QLabel* m_result = nullptr;
    QWidget* m_root = nullptr;
    BusySpinner* m_busy = nullptr;
    std::array<Json::Value, kGuns> m_documents;
    std::array<EventListModel*, kGuns> m_events{};
    int m_gun = 0;
    int m_bullet = 0;
    bool m_loaded = false;
};
