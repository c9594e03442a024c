#pragma once

#include "profiles/MacroEvent.h"
#include "profiles/MacroStore.h"

#include <QAbstractTableModel>

#include <json/value.h>

#include <cstdint>
#include <vector>

class SkinContext;

// The events of a macro or of a mouse's recoil sequence ({"Type", "Action",
// "Button", "Delay"}), as a table: the event's name (a key, a mouse button or
// a move), its action (press or release, the distance of a move) and the
// delay in milliseconds after it, which can be edited. Names are the skin's
// texts and follow its language.
//
// The model keeps each event's JSON object, so members it does not know stay
// as read. Delays are 0 to 65535 (larger ones read as 65535) and a "Button"
// it writes is 0 to 255, the range of the device form. Insertions stop at the
// row limit (4000 for macros); a longer list loads whole and can only shrink.
//
// A recoil sequence is 30 bullets of six events: a left click, a horizontal
// and a vertical move, then both moves again with distance 0; the bullet's
// pause is the delay of the vertical move.
class EventListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, ActionColumn, DelayColumn, ColumnCount };

    enum Role {
        TypeRole = Qt::UserRole + 1,
        ActionRole, // "down" or "up"
        ButtonRole,
        DelayRole,
        NameKeyRole, // the language key of the event's name; empty for none
        StyleRole,   // the skin style of the column's label ("macro_label_down_style", ...)
        JsonRole,    // the event as JSON text
    };

    // How "Delay" is written: macro files hold decimal text, shoot files integers.
    enum class DelayForm { Text, Integer };

    static constexpr int kMacroLimit = 4000;
    static constexpr uint32_t kMaxDelay = 65535;
    static constexpr int kBulletCount = 30;
    static constexpr int kEventsPerBullet = 6;

    struct RecoilBullet {
        bool left = false; // horizontal move to the left, else to the right
        int x = 0;
        bool up = false; // vertical move upwards, else downwards
        int y = 0;
        uint32_t delay = 0;
        bool operator==(const RecoilBullet&) const = default;
    };

    explicit EventListModel(const SkinContext& skin, int limit = kMacroLimit, DelayForm form = DelayForm::Text,
                            QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The delay column takes a text (leading digits; none give 0) or a number.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int Limit() const { return m_limit; }
    bool IsFull() const { return rowCount() >= m_limit; }
    int Count() const { return rowCount(); }
    // The event of a row; an empty event outside the list.
    MacroEvent At(int row) const;

    // The "Events" array of a file; anything else loads as no events. Elements
    // that are not objects read as empty events.
    void Load(const Json::Value& events);
    // "Events" as the files hold it.
    Json::Value ToJson() const;
    // The rows in the macro store's form (CMacroStore::SaveMacro).
    std::vector<MacroRow> ToMacroRows() const;

    // Each returns false (and changes nothing) when the list is full or the
    // row is not in it.
    bool Append(const MacroEvent& event);
    // Inserts at row (0 to the count); the row there moves down.
    bool Insert(int row, const MacroEvent& event);
    // Another key or button for a row; its action and delay stay.
    bool Replace(int row, int64_t type, int64_t button);
    bool SetDelay(int row, uint32_t delay);
    bool Remove(int row);
    void Clear();

    // The row's new position, or -1 when it cannot move that way.
    int MoveUp(int row);
    int MoveDown(int row);
    int MoveToTop(int row);
    int MoveToBottom(int row);

    // Bullet 0..29 of a recoil sequence; missing events read as zeros and
    // moves to the right and downwards.
    RecoilBullet Bullet(int bullet) const;
    // Writes the bullet's six events; missing bullets before it are filled
    // with zero ones. False for a bullet outside 0..29.
    bool SetBullet(int bullet, const RecoilBullet& value);

    // The language key naming an event: a key of the keyboard table, a mouse
    // button or a move; empty for anything else.
    static QString NameKey(const MacroEvent& event);

private:
    int Move(int from, int to);
    Json::Value EventJson(const MacroEvent& event) const;
    Json::Value DelayValue(uint32_t delay) const;
    void Retranslate();
    QString Text(const char* key) const;

    const SkinContext& m_skin;
    int m_limit;
    DelayForm m_form;
    std::vector<Json::Value> m_events; // one object per row
};
