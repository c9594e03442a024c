#pragma once

#include <QObject>
#include <QString>

class QComboBox;

// Shows the names of a combo box's items cut with "..." where they are wider
// than the combo, which keeps a width of its own instead of growing with the
// longest name. Each item keeps the whole name as its data (Qt::UserRole) and
// its tooltip. A child of the combo; it elides again when the combo's size or
// font changes.
class ComboNameElider : public QObject {
    Q_OBJECT
public:
    // The combo's elider, made on first use; widthInChars sets the combo's width.
    static ComboNameElider* Of(QComboBox* combo, int widthInChars);

    // Item row shows name (row == count appends an item).
    void SetName(int row, const QString& name);
    // The name as the combo shows it; whole while the combo is not laid out.
    QString Shown(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ComboNameElider(QComboBox* combo);
    void ElideAll();

    QComboBox* m_combo;
};
