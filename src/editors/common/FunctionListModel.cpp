/*
 * Serves one function list's rows, fixed at construction, to combo boxes and views. data gives
 * each row's translated name, its packed triple and its label key. FunctionAt and RowOf map
 * between rows and triples, and Pack and Unpack convert a triple to and from the int the role
 * carries.
 */
#include "editors/common/FunctionListModel.h"

#include "ui/SkinContext.h"

#include <algorithm>

FunctionListModel::FunctionListModel(KeyFunctionNames::List list, const SkinContext& skin, QObject* parent)
    : QAbstractListModel(parent), m_skin(skin), m_list(list), m_rows(KeyFunctionNames::Rows(list))
{
    // A language change only alters texts, so Retranslate repaints the names without rebuilding
    // m_rows.
    connect(&m_skin, &SkinContext::LanguageChanged, this, &FunctionListModel::Retranslate);
}

int FunctionListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FunctionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const KeyFunctionNames::Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return KeyFunctionNames::FunctionText(row.function, m_skin.Texts());
    case FunctionRole: return Pack(row.function);
    case LabelKeyRole: return QString::fromLatin1(row.labelKey);
    default: return {};
    }
}

QHash<int, QByteArray> FunctionListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(FunctionRole, "function");
    names.insert(LabelKeyRole, "labelKey");
    return names;
}

std::optional<FunctionListModel::Triple> FunctionListModel::FunctionAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    return m_rows[static_cast<size_t>(row)].function;
}

int FunctionListModel::RowOf(const Triple& function) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const KeyFunctionNames::Row& row) {
        // A typeOnly row matches any function with the same type byte, whatever its parameters;
        // other rows need all three equal, so with a typeOnly row of type 5, {5, 2, 7} finds it.
        return row.typeOnly ? row.function[0] == function[0] : row.function == function;
    });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

int FunctionListModel::Pack(const Triple& function)
{
    // For bytes 2, 3 and 4 this gives 2 x 65536 + 3 x 256 + 4 = 131844.
    return function[0] << 16 | function[1] << 8 | function[2];
}

FunctionListModel::Triple FunctionListModel::Unpack(int packed)
{
    // Takes the byte at bits 16, 8 and 0; anything above bit 23 is dropped.
    return {static_cast<uint8_t>(packed >> 16 & 0xFF), static_cast<uint8_t>(packed >> 8 & 0xFF),
            static_cast<uint8_t>(packed & 0xFF)};
}

void FunctionListModel::Retranslate()
{
    // An empty list has no index range to report, so nothing is emitted.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole, Qt::ToolTipRole});
}
