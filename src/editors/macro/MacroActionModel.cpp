/*
 * Presents the selected macro's events as a three-column Qt table: the event's name with an icon,
 * its action, and an editable delay text. Each row pairs the stored JSON event with the delay
 * field's text. data() derives every cell from the event and the skin's texts, while setData
 * accepts only delay edits, capping them at kMaxDelay and signalling the edit and the cap. The row
 * changes wrap the vector in the reset, insert, remove or dataChanged notifications views rely on,
 * and Retranslate re-emits everything so views fetch the language texts again.
 */
#include "editors/macro/MacroActionModel.h"

#include "editors/keys/KeyNameTable.h"
#include "editors/macro/MouseActionTable.h"
#include "profiles/JsonAccess.h"
#include "profiles/MacroEvent.h"
#include "ui/SkinContext.h"

#include <QDir>
#include <QIcon>

namespace {

// Values of an event's "Type" member; the recorder's code uses the same numbers for modifier, key
// and button events.
constexpr int kModifierEvent = 9;
constexpr int kKeyEvent = 10;
constexpr int kButtonEvent = 1;
constexpr int kMoveLeftRight = 4;
constexpr int kMoveUpDown = 5;

// Only the exact text "down" counts as a press; any other Action text reads as a release.
bool IsDown(const Json::Value& event) { return JsonText(JsonMember(event, "Action")) == "down"; }
int Type(const Json::Value& event) { return static_cast<int>(JsonInt(JsonMember(event, "Type"))); }
int Button(const Json::Value& event) { return static_cast<int>(JsonInt(JsonMember(event, "Button"))); }
// For both move types the "Button" member holds a distance, which the action column shows instead
// of down or up.
bool IsMove(const Json::Value& event) { return Type(event) == kMoveLeftRight || Type(event) == kMoveUpDown; }

// The icon name becomes a path under the skin folder, so "keyboard" resolves to
// common/icons/keyboard.svg inside SkinFolder().
QIcon Icon(const SkinContext& skin, const char* name)
{
    const QString file = QStringLiteral("common/icons/%1.svg").arg(QLatin1String(name));
    return QIcon(QDir(skin.SkinFolder()).filePath(file));
}

} // namespace

MacroActionModel::MacroActionModel(const SkinContext& skin, QObject* parent) : QAbstractTableModel(parent), m_skin(skin) {}

// A flat table: only the invisible root has rows, so a valid parent gets 0 and views never treat a
// cell as a subtree.
int MacroActionModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int MacroActionModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

bool MacroActionModel::IsKeyEvent(const Json::Value& event)
{
    return Type(event) == kKeyEvent || Type(event) == kModifierEvent;
}

// Key and modifier codes are looked up only within 0..255 because the tables take a byte; a Button
// of 300 yields an empty key. Buttons use their own row, and moves look up a byte of their type
// with 0x80 added for "down".
QString MacroActionModel::NameKey(const Json::Value& event)
{
    const int button = Button(event);
    const bool byte = button >= 0 && button <= 0xFF;
    switch (Type(event)) {
    case kKeyEvent: return byte ? KeyNameTable::LabelKey(KeyNameTable::UsageRow(static_cast<uint8_t>(button))) : QString();
    case kModifierEvent:
        return byte ? KeyNameTable::LabelKey(KeyNameTable::ModifierRow(static_cast<uint8_t>(button))) : QString();
    case kButtonEvent: {
        const int row = MouseActionTable::RowOfButton(button);
        return row >= 0 ? QString::fromLatin1(MouseActionTable::At(row).labelKey) : QString();
    }
    case kMoveLeftRight:
    case kMoveUpDown: {
        // A move of type 4 whose Action is "down" looks up 0x84; the same move with "up" looks up
        // 4.
        const int row = MouseActionTable::MoveRow(static_cast<uint8_t>(Type(event) | (IsDown(event) ? 0x80 : 0)));
        return row >= 0 ? QString::fromLatin1(MouseActionTable::At(row).labelKey) : QString();
    }
    default: return {};
    }
}

// A stored Delay of 70000 is parsed, capped and shown as "65535"; the field is always the decimal
// text of the capped number.
MacroActionModel::Row MacroActionModel::FromEvent(const Json::Value& event)
{
    const uint32_t delay = ParseDelayText(DelayText(JsonMember(event, "Delay")));
    return {event, QString::number(std::min<uint32_t>(delay, kMaxDelay))};
}

QVariant MacroActionModel::data(const QModelIndex& index, int role) const
{
    // An index past the end yields an empty value, so a view holding a stale index after a removal
    // gets nothing rather than a bad row.
    if (!index.isValid() || index.row() >= Count())
        return {};
    const Row& row = At(index.row());
    // Key and modifier events get the keyboard icon and style; every other type counts as mouse.
    const bool key = IsKeyEvent(row.event);
    switch (index.column()) {
    case kName:
        if (role == Qt::DisplayRole) {
            const QString name = NameKey(row.event);
            // An event with no name key shows empty text rather than a raw key.
            return name.isEmpty() ? QString() : m_skin.Text(name);
        }
        if (role == Qt::DecorationRole)
            return Icon(m_skin, key ? "keyboard" : "mouse");
        if (role == kStyleRole)
            return key ? QStringLiteral("macro_label_keyboard_style") : QStringLiteral("macro_label_mouse_style");
        break;
    case kAction:
        if (role == Qt::DisplayRole) {
            if (IsMove(row.event))
                return QString::number(Button(row.event));
            const int type = Type(row.event);
            // Types 2 and 3 show no down or up text in the action column.
            if (type == 2 || type == 3)
                return QString();
            return m_skin.Text(IsDown(row.event) ? QStringLiteral("macro_down_text")
                                                                  : QStringLiteral("macro_up_text"));
        }
        if (role == kStyleRole)
            return IsMove(row.event) ? QStringLiteral("macro_label_text_style")
                                     : (IsDown(row.event) ? QStringLiteral("macro_label_down_style")
                                                          : QStringLiteral("macro_label_up_style"));
        break;
    case kDelay:
        // The delay is returned as the stored text for both display and editing, so the editor
        // starts from exactly what the next save writes.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return row.delay;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == kStyleRole)
            return QStringLiteral("macro_label_text_style");
        break;
    default: break;
    }
    return {};
}

QVariant MacroActionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by Column, so the header texts follow kName, kAction, kDelay.
    static const char* const kKeys[kColumns] = {"macro_col_event_text", "macro_col_action_text",
                                                "macro_col_delay_text"};
    return section >= 0 && section < kColumns ? m_skin.Text(QString::fromLatin1(kKeys[section]))
                                              : QVariant();
}

Qt::ItemFlags MacroActionModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only the delay column becomes editable; name and action change only through SetEvent.
    if (index.isValid() && index.column() == kDelay)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool MacroActionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Other columns, roles and rows past the end are refused without any change or signal.
    if (!index.isValid() || index.column() != kDelay || role != Qt::EditRole || index.row() >= Count())
        return false;
    QString text = value.toString();
    // A longer pause than a device holds is the longest it holds, and the user hears of it.
    const bool limited = ParseDelayText(text.toStdString()) > static_cast<uint32_t>(kMaxDelay);
    // Typing "70000" stores "65535": DelayEdited fires if that differs from the old text, then
    // DelayLimited fires in any case. True is returned even for an unchanged value, so the view
    // accepts the edit.
    if (limited)
        text = QString::number(kMaxDelay);
    // An edit that leaves the text as it was emits no DelayEdited.
    if (text != At(index.row()).delay) {
        SetDelay(index.row(), text);
        emit DelayEdited(index.row());
    }
    if (limited)
        emit DelayLimited(index.row());
    return true;
}

void MacroActionModel::SetRows(std::vector<Row> rows)
{
    // A full reset because the whole vector is swapped; views drop their indexes and selection.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void MacroActionModel::Insert(int position, Row row)
{
    // Out-of-range positions are clamped: -3 inserts at the front, and anything past the end
    // appends.
    position = std::clamp(position, 0, Count());
    beginInsertRows(QModelIndex(), position, position);
    m_rows.insert(m_rows.begin() + position, std::move(row));
    endInsertRows();
}

void MacroActionModel::Remove(int position) { (void)Take(position); }

MacroActionModel::Row MacroActionModel::Take(int position)
{
    // An out-of-range position returns a default Row (null event, empty delay) and notifies
    // nothing.
    if (position < 0 || position >= Count())
        return {};
    beginRemoveRows(QModelIndex(), position, position);
    // The row is moved out before the erase, so the removal stays bracketed by beginRemoveRows and
    // endRemoveRows.
    Row row = std::move(m_rows[static_cast<size_t>(position)]);
    m_rows.erase(m_rows.begin() + position);
    endRemoveRows();
    return row;
}

void MacroActionModel::Clear() { SetRows({}); }

void MacroActionModel::SetEvent(int row, const Json::Value& event)
{
    if (row < 0 || row >= Count())
        return;
    m_rows[static_cast<size_t>(row)].event = event;
    // Only the name and action columns are refreshed; the delay column reads row.delay, which this
    // call leaves untouched.
    emit dataChanged(index(row, kName), index(row, kAction));
}

void MacroActionModel::SetDelay(int row, const QString& delay)
{
    if (row < 0 || row >= Count())
        return;
    m_rows[static_cast<size_t>(row)].delay = delay;
    emit dataChanged(index(row, kDelay), index(row, kDelay));
}

void MacroActionModel::Retranslate()
{
    // Guarded because an empty model has no cells to name; header texts are refreshed either way.
    if (Count() > 0)
        emit dataChanged(index(0, 0), index(Count() - 1, kColumns - 1));
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}
