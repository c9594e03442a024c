#pragma once

#include "editors/KeyFunctionNames.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

class SkinContext;

// One of the key assignment editor's function lists (mouse buttons, DPI,
// media, system, gun keys, shortcuts, ...) as a list model for a combo box or
// a list view: each row shows its function's name in the language in use and
// follows a language change. The function triple is the row's FunctionRole,
// packed as type x 65536 + parameter 1 x 256 + parameter 2, the form the
// profiles store; QComboBox::currentData() gives it. The skin gives the
// texts.
class FunctionListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Triple = KeyFunctionNames::Triple;

    enum Role {
        FunctionRole = Qt::UserRole,
        LabelKeyRole, // the row's language key; empty for a composed name
    };

    FunctionListModel(KeyFunctionNames::List list, const SkinContext& skin, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    KeyFunctionNames::List List() const { return m_list; }
    // The row's function; nothing for a row outside the list.
    std::optional<Triple> FunctionAt(int row) const;
    // The first row naming function; -1 when none does.
    int RowOf(const Triple& function) const;

    static int Pack(const Triple& function);
    static Triple Unpack(int packed);

private:
    void Retranslate();

    const SkinContext& m_skin;
    KeyFunctionNames::List m_list;
    std::vector<KeyFunctionNames::Row> m_rows;
};
