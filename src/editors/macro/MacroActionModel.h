#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <json/value.h>

#include <vector>

class SkinContext;

// The action rows of the selected macro: per row the event ({"Type",
// "Action", "Button", "Delay"}) and the text of its delay field, which is what
// the next save writes as "Delay". Columns: the event's name, its action
// (down or up, the distance of a move) and the delay, the one a user edits.
class MacroActionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        Json::Value event;
        QString delay;
    };
    enum Column { kName = 0, kAction, kDelay, kColumns };
    // The skin's style names of a cell ("macro_label_keyboard_style" ...).
    static constexpr int kStyleRole = Qt::UserRole + 1;
    static constexpr int kMaxDelay = 65535;

    // The skin gives the names of events and columns and the rows' icons.
    explicit MacroActionModel(const SkinContext& skin, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // A row as loading builds it from a stored event: the delay field shows
    // its "Delay" (leading digits; above 65534 as 65535).
    static Row FromEvent(const Json::Value& event);
    // The language key naming an event (empty: unnamed), and whether it is a key's.
    static QString NameKey(const Json::Value& event);
    static bool IsKeyEvent(const Json::Value& event);

    int Count() const { return static_cast<int>(m_rows.size()); }
    const Row& At(int row) const { return m_rows[static_cast<size_t>(row)]; }
    const std::vector<Row>& Rows() const { return m_rows; }
    void SetRows(std::vector<Row> rows);
    void Insert(int position, Row row);
    void Remove(int position);
    Row Take(int position);
    void Clear();
    // Changes a row's event (its name) or its delay field.
    void SetEvent(int row, const Json::Value& event);
    void SetDelay(int row, const QString& delay);
    // The texts of the active language again.
    void Retranslate();

signals:
    // The user changed a row's delay field.
    void DelayEdited(int row);
    // The user typed a longer delay than kMaxDelay; the row got kMaxDelay.
    void DelayLimited(int row);

private:
    const SkinContext& m_skin;
    std::vector<Row> m_rows;
};
