#pragma once

#include <QColor>
#include <QHash>
#include <QStyledItemDelegate>

#include <optional>

// Paints a cell's text in the colour the skin's style sheet gives the style
// name the model returns for `styleRole` (a rule such as
// QLabel[skinclass="macro_label_down_style"] { color: ... }). A name the
// style sheet has no colour for leaves the view's own colour. The colours are
// looked up once per name; the parent is the view.
class SkinStyleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SkinStyleDelegate(int styleRole, QObject* parent);

    // The text colour the style sheets around `view` give `styleName`; none without a rule.
    static std::optional<QColor> TextColour(const QString& styleName, QWidget* view);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int m_styleRole;
    mutable QHash<QString, std::optional<QColor>> m_colours;
};
