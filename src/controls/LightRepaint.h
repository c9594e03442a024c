#pragma once

#include <QRect>
#include <QWidget>

// Gathers the repaints of the light buttons on one picture that change in one
// turn of the event loop into one rectangle of their parent, repainted once
// when the turn's changes are in. Separate rectangles would make every layer
// under the buttons (the window's background, the picture) draw through a clip
// that is not a rectangle, which Qt does row by row on its pooled threads; one
// rectangle is a plain copy. UI thread only; it keeps nothing between turns.
namespace LightRepaint {

// Repaints `rect` of `parent` with the turn's other requests for it.
void Add(QWidget* parent, const QRect& rect);

} // namespace LightRepaint
