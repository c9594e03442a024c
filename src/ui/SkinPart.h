#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class SkinContext;

// A sub-layout left out of a layout's first build: an empty stand-in holds its
// place (with its name, its skin properties and its visibility) until Build
// puts the sub-layout there, so that a large layout can be built in steps.
struct SkinPart {
    QPointer<QWidget> standIn;
    QString layoutFile;

    // Builds the sub-layout in the stand-in's place (the same parent, place in
    // its layout or stack, name and skin properties) in the language in use,
    // and deletes the stand-in. Returns the new root; null when the stand-in
    // is gone or the layout cannot be built (the stand-in then stays).
    QWidget* Build(SkinContext& skin) const;
};

using SkinParts = std::vector<SkinPart>;
