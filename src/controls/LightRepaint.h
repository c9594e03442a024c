#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>

// Gathers the repaints of the light buttons on one picture that change in one
// frame into one rectangle of their parent, repainted once when the frame's
// changes are in. Separate rectangles would make every layer under the buttons
// (the window's background, the picture) draw through a clip that is not a
// rectangle, which Qt does row by row on its pooled threads; one rectangle is
// a plain copy.
class LightRepaint : public QObject {
    Q_OBJECT
public:
    // The gatherer of a parent, made at the first call.
    static LightRepaint* Of(QWidget* parent);

    // Repaints `rect` (the parent's coordinates) with the frame's other requests.
    void Add(const QRect& rect);
    QRect Pending() const { return m_pending; }

private:
    explicit LightRepaint(QWidget* parent);
    void Flush();

    QRect m_pending;
};
