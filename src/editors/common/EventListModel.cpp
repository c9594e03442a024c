/*
 * Holds a macro's events as JSON objects and presents them to Qt views as a table of name, action
 * and delay columns, with extra roles for the raw fields. Edits go through Insert, Replace,
 * SetDelay, Remove and the Move helpers, each emitting the matching Qt model signals; only the
 * delay column is editable in a view. Load and ToJson bring the events in and out, keeping members
 * the model does not know, and the recoil helpers read and write the fixed groups of events that
 * make up each bullet. Labels come from the skin and are refreshed when its language changes.
 */
#include "editors/common/EventListModel.h"

#include "editors/KeyFunctionNames.h"
#include "profiles/JsonAccess.h"
#include "ui/SkinContext.h"

#include <json/writer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr int64_t kMouseButton = 1;
constexpr int64_t kHorizontalMove = 4;
constexpr int64_t kVerticalMove = 5;
constexpr int64_t kModifierKey = 9;
constexpr int64_t kKeyboardKey = 10;
// Button values the model writes are clamped to 0..kMaxButton; LabelKeyOfKeyboardRow also treats 0
// as having no label.
constexpr int64_t kMaxButton = 255;

const char kDown[] = "down";
const char kUp[] = "up";

bool IsDown(const MacroEvent& event) { return event.action == kDown; }
bool IsMove(const MacroEvent& event) { return event.type == kHorizontalMove || event.type == kVerticalMove; }
// Mouse events of kinds the editors name nothing for (2 and 3) show no action either.
bool HasNoAction(const MacroEvent& event) { return event.type == 2 || event.type == 3; }

// Every delay the model writes passes through here, so kMaxDelay caps both loaded and typed
// values.
uint32_t ClampDelay(uint32_t delay) { return std::min(delay, EventListModel::kMaxDelay); }

// One-line JSON with UTF-8 written as is rather than escaped, used for JsonRole and for macro
// rows.
std::string CompactText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

QString LabelKeyOfKeyboardRow(bool modifier, int64_t button)
{
    // Only 1..kMaxButton can match a row; the value goes in the second slot of the triple for a
    // modifier and the third for other keys, and the first matching keyboard row gives the label
    // key.
    if (button <= 0 || button > kMaxButton)
        return {};
    const auto value = static_cast<uint8_t>(button);
    const KeyFunctionNames::Triple wanted =
        modifier ? KeyFunctionNames::Triple{0x20, value, 0} : KeyFunctionNames::Triple{0x20, 0, value};
    for (const KeyFunctionNames::Row& row : KeyFunctionNames::Rows(KeyFunctionNames::List::Keyboard))
        if (row.function == wanted)
            return QString::fromLatin1(row.labelKey);
    return {};
}

QString MouseButtonKey(int64_t button)
{
    // Only these single-bit button values have names; any other value, including combined bits,
    // gives an empty key and an empty name cell.
    switch (button) {
    case 0x01: return QStringLiteral("mouse_key_left");
    case 0x02: return QStringLiteral("mouse_key_right");
    case 0x04: return QStringLiteral("mouse_key_middle");
    case 0x08: return QStringLiteral("mouse_key_back");
    case 0x10: return QStringLiteral("mouse_key_forward");
    default: return {};
    }
}

// The six events of a bullet: left press and release, the two moves, both
// moves again with distance 0.
std::array<MacroEvent, EventListModel::kEventsPerBullet> BulletEvents(const EventListModel::RecoilBullet& bullet)
{
    // Direction is carried in Action: a down horizontal move is leftward and a down vertical move
    // upward, as NameKey reads them back.
    const std::string x = bullet.left ? kDown : kUp;
    const std::string y = bullet.up ? kDown : kUp;
    return {{
        {kMouseButton, kDown, 1, 10},
        {kMouseButton, kUp, 1, 0},
        {kHorizontalMove, x, bullet.x, 5},
        {kVerticalMove, y, bullet.y, bullet.delay},
        {kHorizontalMove, x, 0, 0},
        {kVerticalMove, y, 0, 0},
    }};
}

} // namespace

EventListModel::EventListModel(const SkinContext& skin, int limit, DelayForm form, QObject* parent)
    : QAbstractTableModel(parent), m_skin(skin), m_limit(limit), m_form(form)
{
    // Names and action texts come from the skin when a view asks, so a language change only needs
    // views told to re-read them.
    connect(&m_skin, &SkinContext::LanguageChanged, this, &EventListModel::Retranslate);
}

int EventListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_events.size());
}

int EventListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

MacroEvent EventListModel::At(int row) const
{
    // Out-of-range rows yield a default MacroEvent instead of failing; each call converts the
    // stored JSON again.
    if (row < 0 || row >= rowCount())
        return {};
    return MacroEventFromJson(m_events[static_cast<size_t>(row)]);
}

QVariant EventListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const MacroEvent event = At(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == NameColumn) {
            const QString key = NameKey(event);
            return key.isEmpty() ? QString() : m_skin.Text(key);
        }
        if (index.column() == ActionColumn) {
            // For a move the action cell shows the distance stored in Button, not down or up.
            if (IsMove(event))
                return QString::number(event.button);
            if (HasNoAction(event))
                return QString();
            return Text(IsDown(event) ? "macro_action_down_text" : "macro_action_up_text");
        }
        return QString::number(event.delay);
    case Qt::TextAlignmentRole:
        if (index.column() == DelayColumn)
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case TypeRole: return QVariant::fromValue<qint64>(event.type);
    case ActionRole: return QString::fromStdString(event.action);
    case ButtonRole: return QVariant::fromValue<qint64>(event.button);
    case DelayRole: return event.delay;
    // NameKeyRole gives the untranslated key, empty when the event has no name.
    case NameKeyRole: return NameKey(event);
    case StyleRole:
        if (index.column() == NameColumn)
            return event.type == kModifierKey || event.type == kKeyboardKey
                       ? QStringLiteral("macro_label_keyboard_style")
                       : QStringLiteral("macro_label_mouse_style");
        // Moves and the unnamed mouse kinds get the plain text style in the action column, like
        // the delay column.
        if (index.column() == ActionColumn && !IsMove(event) && !HasNoAction(event))
            return IsDown(event) ? QStringLiteral("macro_label_down_style") : QStringLiteral("macro_label_up_style");
        return QStringLiteral("macro_label_text_style");
    case JsonRole: return QString::fromStdString(CompactText(m_events[static_cast<size_t>(index.row())]));
    default: return {};
    }
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn: return Text("macro_column_event_text");
    case ActionColumn: return Text("macro_column_action_text");
    case DelayColumn: return Text("macro_column_delay_text");
    default: return {};
    }
}

Qt::ItemFlags EventListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == DelayColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool EventListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Views can only change delays; the text is parsed and then clamped by SetDelay.
    if (role != Qt::EditRole || !index.isValid() || index.column() != DelayColumn)
        return false;
    return SetDelay(index.row(), ParseDelayText(value.toString().toStdString()));
}

void EventListModel::Load(const Json::Value& events)
{
    beginResetModel();
    m_events.clear();
    // Each object is copied whole, so members the model does not know survive until ToJson; only
    // Delay is rewritten, clamped and in the configured form.
    for (Json::ArrayIndex i = 0; i < JsonSize(events); ++i) {
        const Json::Value& element = events[i];
        const MacroEvent event = MacroEventFromJson(element);
        if (element.isObject()) {
            Json::Value copy = element;
            copy["Delay"] = DelayValue(ClampDelay(event.delay));
            m_events.push_back(std::move(copy));
        } else {
            // A non-object element still takes a row, as a type 0 up event with zero button and
            // delay, so row numbers match the source array.
            m_events.push_back(EventJson({0, kUp, 0, 0}));
        }
    }
    endResetModel();
}

Json::Value EventListModel::ToJson() const
{
    Json::Value events(Json::arrayValue);
    for (const Json::Value& event : m_events)
        events.append(event);
    return events;
}

std::vector<MacroRow> EventListModel::ToMacroRows() const
{
    std::vector<MacroRow> rows;
    rows.reserve(m_events.size());
    for (size_t row = 0; row < m_events.size(); ++row)
        rows.push_back({std::to_string(At(static_cast<int>(row)).delay), CompactText(m_events[row])});
    return rows;
}

bool EventListModel::Append(const MacroEvent& event)
{
    return Insert(rowCount(), event);
}

bool EventListModel::Insert(int row, const MacroEvent& event)
{
    // row may equal rowCount, which appends; when IsFull reports the list full, nothing is
    // inserted.
    if (IsFull() || row < 0 || row > rowCount())
        return false;
    beginInsertRows({}, row, row);
    m_events.insert(m_events.begin() + row, EventJson(event));
    endInsertRows();
    return true;
}

bool EventListModel::Replace(int row, int64_t type, int64_t button)
{
    if (row < 0 || row >= rowCount())
        return false;
    Json::Value& event = m_events[static_cast<size_t>(row)];
    event["Type"] = Json::Int64(type);
    // Only Type and Button change; Action and Delay stay, and the whole row is reported because
    // name, action and styles may all change.
    event["Button"] = Json::Int64(std::clamp<int64_t>(button, 0, kMaxButton));
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

bool EventListModel::SetDelay(int row, uint32_t delay)
{
    if (row < 0 || row >= rowCount())
        return false;
    m_events[static_cast<size_t>(row)]["Delay"] = DelayValue(ClampDelay(delay));
    emit dataChanged(index(row, DelayColumn), index(row, DelayColumn));
    return true;
}

bool EventListModel::Remove(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    beginRemoveRows({}, row, row);
    m_events.erase(m_events.begin() + row);
    endRemoveRows();
    return true;
}

void EventListModel::Clear()
{
    beginResetModel();
    m_events.clear();
    endResetModel();
}

int EventListModel::MoveUp(int row)
{
    // Each Move helper returns the row the event ends on, or -1 when it cannot move, e.g.
    // MoveUp(0) or MoveDown on the last row.
    return row > 0 && row < rowCount() ? Move(row, row - 1) : -1;
}

int EventListModel::MoveDown(int row)
{
    return row >= 0 && row < rowCount() - 1 ? Move(row, row + 1) : -1;
}

int EventListModel::MoveToTop(int row)
{
    return row > 0 && row < rowCount() ? Move(row, 0) : -1;
}

int EventListModel::MoveToBottom(int row)
{
    return row >= 0 && row < rowCount() - 1 ? Move(row, rowCount() - 1) : -1;
}

int EventListModel::Move(int from, int to)
{
    // Qt names the place before which the row lands, counted before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    const auto first = m_events.begin();
    // Example: for rows a b c d e, Move(1, 3) rotates b past c and d to give a c d b e, and
    // Move(3, 1) gives a d b c e.
    if (to < from)
        std::rotate(first + to, first + from, first + from + 1);
    else
        std::rotate(first + from, first + from + 1, first + to + 1);
    endMoveRows();
    return to;
}

EventListModel::RecoilBullet EventListModel::Bullet(int bullet) const
{
    RecoilBullet value;
    if (bullet < 0 || bullet >= kBulletCount)
        return value;
    // With six events per bullet, bullet 2 reads its moves from rows 14 and 15; rows past the end
    // leave the RecoilBullet defaults.
    const int horizontal = bullet * kEventsPerBullet + 2;
    if (horizontal < rowCount()) {
        const MacroEvent x = At(horizontal);
        value.left = IsDown(x);
        // Distances are clamped into int range before narrowing.
        value.x = static_cast<int>(std::clamp<int64_t>(x.button, INT32_MIN, INT32_MAX));
    }
    if (horizontal + 1 < rowCount()) {
        const MacroEvent y = At(horizontal + 1);
        value.up = IsDown(y);
        value.y = static_cast<int>(std::clamp<int64_t>(y.button, INT32_MIN, INT32_MAX));
        value.delay = y.delay;
    }
    return value;
}

bool EventListModel::SetBullet(int bullet, const RecoilBullet& value)
{
    if (bullet < 0 || bullet >= kBulletCount)
        return false;
    const int first = bullet * kEventsPerBullet;
    const int end = first + kEventsPerBullet;
    // Short lists are padded up to this bullet's end with the matching events of an empty bullet,
    // chosen by row modulo kEventsPerBullet; e.g. 8 rows and bullet 1 add rows 8 to 11 from
    // positions 2 to 5.
    if (rowCount() < end) {
        const auto empty = BulletEvents({});
        beginInsertRows({}, rowCount(), end - 1);
        while (rowCount() < end)
            m_events.push_back(EventJson(empty[static_cast<size_t>(rowCount() % kEventsPerBullet)]));
        endInsertRows();
    }
    const auto events = BulletEvents(value);
    for (int k = 0; k < kEventsPerBullet; ++k) {
        Json::Value& event = m_events[static_cast<size_t>(first + k)];
        const Json::Value written = EventJson(events[static_cast<size_t>(k)]);
        // Only the written members are overwritten, so other members of an existing event are
        // kept.
        for (const std::string& key : written.getMemberNames())
            event[key] = written[key];
    }
    emit dataChanged(index(first, 0), index(end - 1, ColumnCount - 1));
    return true;
}

QString EventListModel::NameKey(const MacroEvent& event)
{
    switch (event.type) {
    case kKeyboardKey: return LabelKeyOfKeyboardRow(false, event.button);
    case kModifierKey: return LabelKeyOfKeyboardRow(true, event.button);
    case kMouseButton: return MouseButtonKey(event.button);
    case kHorizontalMove:
        return IsDown(event) ? QStringLiteral("mouse_move_to_left_text") : QStringLiteral("mouse_move_to_right_text");
    case kVerticalMove:
        return IsDown(event) ? QStringLiteral("mouse_move_to_up_text") : QStringLiteral("mouse_move_to_down_text");
    default: return {};
    }
}

Json::Value EventListModel::EventJson(const MacroEvent& event) const
{
    Json::Value json(Json::objectValue);
    json["Type"] = Json::Int64(event.type);
    json["Action"] = event.action;
    // Button and Delay are clamped on the way in, so every event built here stays within
    // 0..kMaxButton and kMaxDelay.
    json["Button"] = Json::Int64(std::clamp<int64_t>(event.button, 0, kMaxButton));
    json["Delay"] = DelayValue(ClampDelay(event.delay));
    return json;
}

Json::Value EventListModel::DelayValue(uint32_t delay) const
{
    // Text form stores 250 as the string "250", the other form as the number 250.
    return m_form == DelayForm::Text ? Json::Value(std::to_string(delay)) : Json::Value(Json::Int64{delay});
}

QString EventListModel::Text(const char* key) const
{
    return m_skin.Text(QString::fromLatin1(key));
}

void EventListModel::Retranslate()
{
    // Only the name and action cells and the headers hold translated text, so delays are not
    // re-sent; an empty list reports headers only.
    if (rowCount() > 0)
        emit dataChanged(index(0, NameColumn), index(rowCount() - 1, ActionColumn), {Qt::DisplayRole});
    emit headerDataChanged(Qt::Horizontal, NameColumn, ColumnCount - 1);
}
