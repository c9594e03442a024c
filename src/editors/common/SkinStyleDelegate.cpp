/*
 * Colours cells by skin style: initStyleOption reads a style name from the model, finds its text
 * colour once through TextColour, which compares two hidden labels in the view, and caches the
 * result per name.
 */
#include "editors/common/SkinStyleDelegate.h"

#include <QLabel>

namespace {
constexpr char kSkinClass[] = "skinclass";
} // namespace

SkinStyleDelegate::SkinStyleDelegate(int styleRole, QObject* parent) : QStyledItemDelegate(parent), m_styleRole(styleRole)
{
}

std::optional<QColor> SkinStyleDelegate::TextColour(const QString& styleName, QWidget* view)
{
    if (styleName.isEmpty())
        return std::nullopt;
    // Two hidden labels in the view: one without the style, one with it.
    QLabel plain(view);
    plain.hide();
    plain.ensurePolished();
    QLabel styled(view);
    styled.hide();
    styled.setProperty(kSkinClass, styleName);
    styled.ensurePolished();
    const QColor colour = styled.palette().color(QPalette::WindowText);
    // A colour equal to the unstyled label's means the style sheet sets none for this name, so the
    // view's own colour stays.
    if (colour == plain.palette().color(QPalette::WindowText))
        return std::nullopt;
    return colour;
}

void SkinStyleDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QString name = index.data(m_styleRole).toString();
    if (name.isEmpty())
        return;
    auto found = m_colours.find(name);
    if (found == m_colours.end()) {
        auto* view = qobject_cast<QWidget*>(parent());
        // A miss is cached too, so a name without a colour is not probed again; without a widget
        // parent nothing is probed.
        found = m_colours.insert(name, view ? TextColour(name, view) : std::nullopt);
    }
    if (*found) {
        option->palette.setColor(QPalette::Text, **found);
    }
}
