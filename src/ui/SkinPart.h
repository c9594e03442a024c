#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class SkinContext;

// A piece of a layout left out of its first build, so that a large layout can
// be built in steps. Either a sub-layout: an empty stand-in holds its place
// (with its name, its skin properties and its visibility) until Build puts the
// sub-layout there; or a group of a picture panel's buttons, made but held
// under a window never shown (so neither styled nor shown) until Build moves
// them onto their panel.
struct SkinPart {
    QPointer<QWidget> standIn;
    QString layoutFile;

    QPointer<QWidget> panel;
    std::vector<QPointer<QWidget>> held;
    // Owns the held buttons not yet moved; shared by the groups of one load.
    std::shared_ptr<QWidget> holder;

    // Builds the sub-layout in the stand-in's place (the same parent, place in
    // its layout or stack, name and skin properties) in the language in use,
    // and deletes the stand-in. Returns the new root; null when the stand-in
    // is gone or the layout cannot be built (the stand-in then stays).
    // A group of buttons joins its panel (in the order made, so above what
    // came before) and the panel is returned; null when the panel is gone.
    QWidget* Build(SkinContext& skin) const;

private:
    QWidget* JoinPanel(SkinContext& skin) const;
};

using SkinParts = std::vector<SkinPart>;
