/*
 * Edits the recoil patterns of the mouse's guns one bullet at a time. Each gun has an
 * EventListModel and a JSON document, both filled on the worker at construction (files prepared,
 * then read) and replaced by Reset and Import. Until that first load ends, the page is disabled
 * and SaveBullet stores nothing. The gun and bullet options pick the bullet the fields show.
 * Editing a field or turning a direction writes that bullet into the model and into the document's
 * Events rows, and the whole document goes to its file on the worker. WriteToMouse runs separately
 * and reports in the result label.
 */
#include "editors/shoot/RecoilEditor.h"

#include "controls/BusySpinner.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokMouseDevice.h"
#include "profiles/MacroEvent.h"
#include "ui/Dialogs.h"
#include "ui/ResourceText.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>
#include <memory>

namespace {

// The leading digits of a field, limited to 0..maximum.
int FieldValue(const QLineEdit* field, int maximum)
{
    const uint32_t value = field ? ParseDelayText(field->text().toStdString()) : 0;
    // The value is unsigned, so never negative, and capped at maximum: with maximum 100, a typed
    // 250 gives 100; no field gives 0.
    return static_cast<int>(std::min<uint32_t>(value, static_cast<uint32_t>(maximum)));
}

void Check(QAbstractButton* button, bool on)
{
    if (button) {
        const QSignalBlocker block(button);
        button->setChecked(on);
    }
}

void SetResourceText(QAbstractButton* button, const char* key, const LanguageTextTable& texts)
{
    if (button) {
        // The key is kept on the button as the resourcetext property next to the text looked up
        // for it.
        button->setProperty("resourcetext", QString::fromLatin1(key));
        button->setText(texts.Text(QString::fromLatin1(key)));
    }
}

} // namespace

RecoilEditor::RecoilEditor(MouseContext context, QWidget* root)
    : PageEditor(context.editor, root, QStringLiteral("RecoilEditor")), m_mouse(context.product), m_root(root)
{
    // One model per gun, with this editor as Qt parent, each holding at most
    // CShootFileStore::kMaxEvents events with integer delays.
    for (int gun = 0; gun < kGuns; ++gun)
        m_events[static_cast<size_t>(gun)] =
            new EventListModel(Skin(), CShootFileStore::kMaxEvents, EventListModel::DelayForm::Integer, this);
    EditorBinder& bind = Bind();
    const auto guns = bind.OnFamily<QAbstractButton>(QStringLiteral("shoot_gun_op_"), 0, kGuns, &QAbstractButton::clicked,
                                                     [this](int n, bool) {
                                                         SelectGun(n);
                                                         // The bullet index is kept across guns; the click
                                                         // shows that bullet of the new gun.
                                                         ShowBullet();
                                                     });
    const auto bullets = bind.OnFamily<QAbstractButton>(QStringLiteral("bullet_op_"), 0, kBullets,
                                                        &QAbstractButton::clicked,
                                                        [this](int n, bool) { SelectBullet(n); });
    std::copy(guns.begin(), guns.end(), m_gunOptions.begin());
    std::copy(bullets.begin(), bullets.end(), m_bulletOptions.begin());
    m_pictures = bind.Find<QStackedWidget>(QStringLiteral("shoot_image_display_switch"));
    m_index = bind.Find<QLabel>(QStringLiteral("bullet_select_index"));
    bind.Find<QWidget>(QStringLiteral("bullet_edit_layout"));
    bind.On<QAbstractButton>(QStringLiteral("bullet_selected_prev"), &QAbstractButton::clicked,
                             [this] { SelectBullet(m_bullet - 1); });
    bind.On<QAbstractButton>(QStringLiteral("bullet_selected_next"), &QAbstractButton::clicked,
                             [this] { SelectBullet(m_bullet + 1); });
    // A direction is stored as it turns, like a field that loses the focus.
    m_xCheck = bind.On<QAbstractButton>(QStringLiteral("bullet_x_check"), &QAbstractButton::toggled, [this] {
        // The label is updated before the store. Check() sets the boxes with signals blocked, so
        // changes made by the code itself never reach here.
        ShowDirections();
        SaveBullet();
    });
    m_yCheck = bind.On<QAbstractButton>(QStringLiteral("bullet_y_check"), &QAbstractButton::toggled, [this] {
        ShowDirections();
        SaveBullet();
    });
    // editingFinished fires on Enter or when the field loses focus.
    m_x = bind.On<QLineEdit>(QStringLiteral("bullet_x_eidt"), &QLineEdit::editingFinished, [this] { SaveBullet(); });
    m_y = bind.On<QLineEdit>(QStringLiteral("bullet_y_eidt"), &QLineEdit::editingFinished, [this] { SaveBullet(); });
    m_delay = bind.On<QLineEdit>(QStringLiteral("bullet_delay_eidt"), &QLineEdit::editingFinished,
                                 [this] { SaveBullet(); });
    bind.On<QAbstractButton>(QStringLiteral("shootdate_reset_btn"), &QAbstractButton::clicked, [this] { Reset(); });
    bind.On<QAbstractButton>(QStringLiteral("shootdate_import_btn"), &QAbstractButton::clicked, [this] { Import(); });
    bind.On<QAbstractButton>(QStringLiteral("shootdate_export_btn"), &QAbstractButton::clicked, [this] { Export(); });
    bind.On<QAbstractButton>(QStringLiteral("shootdate_save_btn"), &QAbstractButton::clicked,
                             [this] { WriteToMouse(); });
    m_result = bind.Optional<QLabel>(QStringLiteral("shoot_result_label"));

    // Selected before the load; SaveBullet is held off by m_loaded, so fields set now cannot reach
    // the files.
    SelectGun(0);
    SelectBullet(0);
    SetLoading(true);
    // The files are made from the factory ones where missing, then read, on the worker.
    m_mouse.RunFor<std::array<Json::Value, kGuns>>(
        [](CVarnokMouseDevice& model) {
            // A local store object used only inside this worker run.
            CShootFileStore store = model.ShootFiles();
            store.Prepare();
            std::array<Json::Value, kGuns> documents;
            for (int gun = 0; gun < kGuns; ++gun)
                documents[static_cast<size_t>(gun)] = store.Read(gun);
            return documents;
        },
        [self = QPointer<RecoilEditor>(this)](std::array<Json::Value, kGuns> documents) {
            if (!self)
                return;
            for (int gun = 0; gun < kGuns; ++gun)
                self->TakeDocument(gun, std::move(documents[static_cast<size_t>(gun)]));
            // Set only after every gun's document is taken, so no save can write a gun that is not
            // loaded yet.
            self->m_loaded = true;
            self->SetLoading(false);
            self->ShowBullet();
        });
}

void RecoilEditor::SetLoading(bool loading)
{
    if (m_root) {
        m_root->setEnabled(!loading);
        // The spinner is made on the first call with loading set and only switched on or off after
        // that.
        if (!m_busy && loading) {
            m_busy = new BusySpinner(m_root, 20);
            m_busy->setObjectName(QStringLiteral("shoot_busy_spinner"));
            m_busy->SetText(Text("shoot_loading_text"));
        }
    }
    if (m_busy)
        m_busy->SetBusy(loading);
    ShowResult(loading ? "shoot_loading_text" : nullptr);
}

void RecoilEditor::TakeDocument(int gun, Json::Value document)
{
    // The mouse no longer holds what the page shows.
    ShowResult(nullptr);
    auto& kept = m_documents[static_cast<size_t>(gun)];
    // Anything but a JSON object, such as a null, becomes an empty object; operator[] then adds a
    // null "Events", which is what the model loads.
    kept = document.isObject() ? std::move(document) : Json::Value(Json::objectValue);
    m_events[static_cast<size_t>(gun)]->Load(kept["Events"]);
}

void RecoilEditor::SelectGun(int n)
{
    // Out-of-range numbers are clamped, not refused: -1 becomes 0 and kGuns becomes kGuns - 1.
    m_gun = std::clamp(n, 0, kGuns - 1);
    for (int gun = 0; gun < kGuns; ++gun)
        Check(m_gunOptions[static_cast<size_t>(gun)], gun == m_gun);
    // The picture changes only where the stack has a page for this gun.
    if (m_pictures && m_gun < m_pictures->count())
        m_pictures->setCurrentIndex(m_gun);
}

void RecoilEditor::SelectBullet(int n)
{
    // Prev and next pass m_bullet ± 1; the clamp keeps the first and last bullet in place at the
    // ends.
    m_bullet = std::clamp(n, 0, kBullets - 1);
    for (int bullet = 0; bullet < kBullets; ++bullet)
        Check(m_bulletOptions[static_cast<size_t>(bullet)], bullet == m_bullet);
    // Shown counting from 1.
    if (m_index)
        m_index->setText(QString::number(m_bullet + 1));
    ShowBullet();
}

void RecoilEditor::ShowDirections()
{
    // The label follows the check: a checked X reads left and unchecked right; Y reads up or down.
    SetResourceText(m_xCheck, m_xCheck && m_xCheck->isChecked() ? "mouse_move_to_left_text" : "mouse_move_to_right_text",
                    Texts());
    SetResourceText(m_yCheck, m_yCheck && m_yCheck->isChecked() ? "mouse_move_to_up_text" : "mouse_move_to_down_text",
                    Texts());
}

void RecoilEditor::ShowBullet()
{
    // Read from the current gun's model, not from its document.
    const EventListModel::RecoilBullet bullet = m_events[static_cast<size_t>(m_gun)]->Bullet(m_bullet);
    Check(m_xCheck, bullet.left);
    Check(m_yCheck, bullet.up);
    ShowDirections();
    // Values beyond what the mouse takes are shown as it would take them.
    if (m_x)
        m_x->setText(QString::number(std::clamp(bullet.x, 0, kMaxDistance)));
    if (m_y)
        m_y->setText(QString::number(std::clamp(bullet.y, 0, kMaxDistance)));
    if (m_delay)
        m_delay->setText(QString::number(std::min<uint32_t>(bullet.delay, kMaxPause)));
}

void RecoilEditor::SaveBullet()
{
    // Before the load ends nothing is stored, including edits or toggles fired while loading.
    if (!m_loaded)
        return;
    EventListModel::RecoilBullet bullet;
    bullet.left = m_xCheck && m_xCheck->isChecked();
    bullet.up = m_yCheck && m_yCheck->isChecked();
    bullet.x = FieldValue(m_x, kMaxDistance);
    bullet.y = FieldValue(m_y, kMaxDistance);
    bullet.delay = static_cast<uint32_t>(FieldValue(m_delay, kMaxPause));
    EventListModel& events = *m_events[static_cast<size_t>(m_gun)];
    // An equal bullet is skipped only when the model already has more than m_bullet *
    // kEventsPerBullet + 5 events; otherwise it is still set, which creates its rows.
    if (events.Bullet(m_bullet) == bullet && events.Count() > m_bullet * CShootFileStore::kEventsPerBullet + 5) {
        // The fields are redrawn from the model even when nothing is stored, so a typed value over
        // the limit shows capped.
        ShowBullet();
        return;
    }
    events.SetBullet(m_bullet, bullet);
    ShowResult(nullptr);
    // Only this bullet's events change in the file; the others stay as read.
    Json::Value& document = m_documents[static_cast<size_t>(m_gun)];
    Json::Value& stored = document["Events"];
    // A missing or non-array Events starts empty.
    if (!stored.isArray())
        stored = Json::Value(Json::arrayValue);
    const Json::Value rows = events.ToJson();
    constexpr auto kPerBullet = static_cast<Json::ArrayIndex>(CShootFileStore::kEventsPerBullet);
    const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(m_bullet) * kPerBullet;
    // end stops at the rows the model has, so a shorter model writes fewer rows.
    const Json::ArrayIndex end = std::min(first + kPerBullet, rows.size());
    // Gaps before this bullet are filled from the model: with an empty file and bullet 2, rows 0
    // to 2·kEventsPerBullet − 1 are appended first, then the bullet's own rows are set.
    while (stored.size() < first)
        stored.append(rows[stored.size()]);
    for (Json::ArrayIndex i = first; i < end; ++i)
        stored[i] = rows[i];
    ShowBullet();
    const int gun = m_gun;
    // gun and document are captured by value, so later edits do not change what this write sends.
    m_mouse.RunFor<bool>([gun, document](CVarnokMouseDevice& model) { return model.ShootFiles().Write(gun, document); },
                        [self = QPointer<RecoilEditor>(this)](bool written) {
                            // Only a failure is reported; success leaves the result label as it
                            // is.
                            if (self && !written)
                                self->ShowMessage(QStringLiteral("shoot_file_failed_text"));
                        });
}

void RecoilEditor::Reset()
{
    // Taken now, so the reset document goes to the gun that was current at the click, even if
    // another is chosen meanwhile.
    const int gun = m_gun;
    m_mouse.RunFor<Json::Value>(
        [gun](CVarnokMouseDevice& model) {
            CShootFileStore store = model.ShootFiles();
            store.Reset(gun);
            return store.Read(gun);
        },
        [self = QPointer<RecoilEditor>(this), gun](Json::Value document) {
            if (!self)
                return;
            self->TakeDocument(gun, std::move(document));
            // Re-shows the current bullet from the models.
            self->SelectBullet(self->m_bullet);
        });
}

void RecoilEditor::Import()
{
    const QString path = Dialogs::GetOpenFileName(Owner(), Text("shoot_import_caption_text"), QDir::homePath(),
                                                  Text("shoot_file_filter_text"));
    if (path.isEmpty())
        return;
    const std::filesystem::path source = path.toStdString();
    m_mouse.RunFor<ShootFileCheck>(
        [source](CVarnokMouseDevice&) { return CShootFileStore::CheckFile(source); },
        [self = QPointer<RecoilEditor>(this), gun = m_gun](ShootFileCheck check) {
            if (self)
                self->TakeImport(gun, std::move(check));
        });
}

void RecoilEditor::TakeImport(int gun, ShootFileCheck check)
{
    switch (check.error) {
    case ShootFileError::None: break;
    case ShootFileError::TooManyEvents: ShowMessage(QStringLiteral("shoot_import_long_text")); return;
    case ShootFileError::TooLarge: ShowMessage(QStringLiteral("shoot_import_large_text")); return;
    // The bad bullet is named counting from 1, so badBullet 4 reads as 5.
    case ShootFileError::BadBullet: {
        QString text = Text("shoot_import_bullet_text");
        text.replace(QStringLiteral("%1"), QString::number(check.badBullet + 1));
        Dialogs::ShowMessageBox(Owner(), QString(), text, Dpi(), false, Dialogs::kConfirmOnly);
        return;
    }
    // Every error other than None returns here without storing anything.
    default: ShowMessage(QStringLiteral("shoot_import_bad_text")); return;
    }
    // A shorter pattern leaves the gun's later bullets empty: only when the user says so.
    if (check.bullets < kBullets) {
        // With 12 bullets read, %1 is 12, %2 is kBullets and %3 the gun counting from 1; an answer
        // other than 1 drops the import.
        QString text = Text("shoot_import_short_text");
        text.replace(QStringLiteral("%1"), QString::number(check.bullets));
        text.replace(QStringLiteral("%2"), QString::number(kBullets));
        text.replace(QStringLiteral("%3"), QString::number(gun + 1));
        if (Dialogs::ShowMessageBox(Owner(), QString(), text, Dpi(), false, Dialogs::kConfirmCancel) != 1)
            return;
    }
    // Held in a shared_ptr because both the worker task and the result callback use it.
    auto shared = std::make_shared<ShootFileCheck>(std::move(check));
    m_mouse.RunFor<bool>([gun, shared](CVarnokMouseDevice& model) { return model.ShootFiles().Store(gun, *shared); },
                        [self = QPointer<RecoilEditor>(this), gun, shared](bool written) {
                            if (!self)
                                return;
                            if (!written) {
                                self->ShowMessage(QStringLiteral("shoot_file_failed_text"));
                                return;
                            }
                            // The page takes the imported document only after the store succeeds.
                            self->TakeDocument(gun, shared->document);
                            self->SelectBullet(self->m_bullet);
                        });
}

void RecoilEditor::Export()
{
    // The suggested name is the current gun's file name in the home folder.
    const QString path = Dialogs::GetSaveFileName(Owner(), Text("shoot_export_caption_text"),
                                                  QDir::home().filePath(QString::fromStdString(CShootFileStore::FileName(m_gun))),
                                                  Text("shoot_file_filter_text"));
    if (path.isEmpty())
        return;
    const int gun = m_gun;
    const std::filesystem::path target = path.toStdString();
    m_mouse.RunFor<bool>([gun, target](CVarnokMouseDevice& model) { return model.ShootFiles().Export(gun, target); },
                        [self = QPointer<RecoilEditor>(this)](bool written) {
                            if (self && !written)
                                self->ShowMessage(QStringLiteral("shoot_file_failed_text"));
                        });
}

void RecoilEditor::WriteToMouse()
{
    // The label says writing until the result arrives.
    ShowResult("shoot_writing_text");
    m_mouse.RunFor<int>([](CVarnokMouseDevice& model) { return model.WriteRecoil(); },
                       [self = QPointer<RecoilEditor>(this)](int result) {
                           if (self)
                               self->ShowWriteResult(result);
                       });
}

void RecoilEditor::ShowResult(const char* key)
{
    if (!m_result)
        return;
    // The key is kept in the label's resourcetext property too; a null key clears both.
    m_result->setProperty("resourcetext", key ? QString::fromLatin1(key) : QString());
    m_result->setText(key ? Text(key) : QString());
}

void RecoilEditor::ShowWriteResult(int result)
{
    // 0 means written, a negative result failed, and a positive one is put into the too-long text:
    // 37 replaces %d with 37.
    if (result == 0) {
        ShowResult("shoot_written_text");
        return;
    }
    ShowResult(nullptr);
    if (result < 0) {
        ShowMessage(QStringLiteral("shoot_write_failed_text"));
    } else {
        QString text = Text("shoot_too_long_text");
        text.replace(QStringLiteral("%d"), QString::number(result));
        Dialogs::ShowMessageBox(Owner(), QString(), text, Dpi(), false, Dialogs::kConfirmOnly);
    }
}
