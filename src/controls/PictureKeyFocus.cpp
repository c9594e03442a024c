/*
 * Makes a picture's buttons one Tab stop with key movement between them. The helper, a child of
 * the picture, filters each button's key, focus, show, hide and enable events. Only the Tab-stop
 * button has Qt::TabFocus and the others Qt::NoFocus. Arrow, Home and End presses become a Step
 * over the window rectangles of the usable buttons, and the target becomes the stop and takes the
 * focus. Clicks and focus-ins also move the stop, and hiding, showing or enabling changes move it
 * to a usable button when its own can no longer take it.
 */
#include "controls/PictureKeyFocus.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <limits>

namespace {

// isHidden, not isVisible, so a button hidden only because the picture is hidden still counts.
bool Usable(const QAbstractButton* button) { return button && !button->isHidden() && button->isEnabled(); }

// Whether two buttons stand in one row: the middle of either lies within the other's height.
bool SameRow(const QRect& a, const QRect& b)
{
    // Example: a at y 0..19 and b at y 10..29 are one row, since b's centre at y 19 lies within a.
    return (b.center().y() >= a.top() && b.center().y() <= a.bottom())
        || (a.center().y() >= b.top() && a.center().y() <= b.bottom());
}

QRect Place(const QAbstractButton* button)
{
    // Window coordinates let buttons with different parents be compared.
    return QRect(button->mapTo(button->window(), QPoint(0, 0)), button->size());
}

int Along(const std::vector<QRect>& rects, int from, int key)
{
    const QRect& here = rects[static_cast<size_t>(from)];
    int best = -1;
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        if (static_cast<int>(i) == from || r.isEmpty() || !SameRow(here, r))
            continue;
        const int x = r.center().x();
        const int bestX = best < 0 ? 0 : rects[static_cast<size_t>(best)].center().x();
        // Left and Right take the nearest centre on that side, Home and End the farthest. With
        // centres at x 10, 50 and 90, from 90 Left gives 50 and Home gives 10; from 10 both give
        // -1.
        switch (key) {
        case Qt::Key_Left:
            if (x < here.center().x() && (best < 0 || x > bestX))
                best = static_cast<int>(i);
            break;
        case Qt::Key_Right:
            if (x > here.center().x() && (best < 0 || x < bestX))
                best = static_cast<int>(i);
            break;
        case Qt::Key_Home:
            if (x < here.center().x() && (best < 0 || x < bestX))
                best = static_cast<int>(i);
            break;
        case Qt::Key_End:
            if (x > here.center().x() && (best < 0 || x > bestX))
                best = static_cast<int>(i);
            break;
        default:
            break;
        }
    }
    return best;
}

// The nearest button beyond `from` upwards or downwards: among those it
// overlaps in x if there are any, else among all; of the nearest row, the one
// nearest in x.
int Across(const std::vector<QRect>& rects, int from, bool up, bool overlapping)
{
    const QRect& here = rects[static_cast<size_t>(from)];
    // A candidate's centre must lie beyond here's top or bottom edge, so a button in the same row
    // never qualifies.
    const auto candidate = [&](size_t i) {
        const QRect& r = rects[i];
        if (static_cast<int>(i) == from || r.isEmpty())
            return false;
        if (overlapping && (r.left() > here.right() || r.right() < here.left()))
            return false;
        return up ? r.center().y() < here.top() : r.center().y() > here.bottom();
    };
    int row = -1;
    int rowDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (!candidate(i))
            continue;
        // The first pass finds the vertically nearest candidate, whose row becomes the target row.
        const int distance = std::abs(rects[i].center().y() - here.center().y());
        if (distance < rowDistance) {
            rowDistance = distance;
            row = static_cast<int>(i);
        }
    }
    if (row < 0)
        return overlapping ? Across(rects, from, up, false) : -1;
    const QRect& rowRect = rects[static_cast<size_t>(row)];
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
        // Among candidates in the nearest one's row, the one closest in x wins.
        if (!candidate(i) || !SameRow(rowRect, rects[i]))
            continue;
        const int distance = std::abs(rects[i].center().x() - here.center().x());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace

PictureKeyFocus* PictureKeyFocus::Attach(QWidget* picture, const std::vector<QAbstractButton*>& buttons)
{
    if (!picture)
        return nullptr;
    // Deleting the earlier helper also removes its event filters and click connections.
    delete picture->findChild<PictureKeyFocus*>(QString(), Qt::FindDirectChildrenOnly);
    return new PictureKeyFocus(picture, buttons);
}

PictureKeyFocus::PictureKeyFocus(QWidget* picture, const std::vector<QAbstractButton*>& buttons)
    : QObject(picture)
{
    for (QAbstractButton* button : buttons) {
        if (!button)
            continue;
        // QPointer makes a later-deleted button read as null, and Usable skips it.
        m_buttons.emplace_back(button);
        button->installEventFilter(this);
        // A click makes the button the one Tab comes back to.
        connect(button, &QAbstractButton::clicked, this, [this, button] { SetTabStop(button); });
    }
    // The first stop is the top-left usable button.
    MendTabStop();
}

int PictureKeyFocus::Step(const std::vector<QRect>& rects, int from, int key)
{
    // Also covers Move's -1 when from is not among the helper's buttons.
    if (from < 0 || static_cast<size_t>(from) >= rects.size())
        return -1;
    switch (key) {
    case Qt::Key_Up:
        return Across(rects, from, true, true);
    case Qt::Key_Down:
        return Across(rects, from, false, true);
    default:
        return Along(rects, from, key);
    }
}

void PictureKeyFocus::SetTabStop(QAbstractButton* button)
{
    if (!button)
        return;
    m_stop = button;
    // Taken by Tab only, as before: a click leaves the focus where it was.
    for (const QPointer<QAbstractButton>& each : m_buttons)
        if (each)
            each->setFocusPolicy(each == button ? Qt::TabFocus : Qt::NoFocus);
}

void PictureKeyFocus::MendTabStop()
{
    if (Usable(m_stop))
        return;
    QAbstractButton* first = nullptr;
    QRect firstPlace;
    for (const QPointer<QAbstractButton>& button : m_buttons) {
        if (!Usable(button))
            continue;
        const QRect place = Place(button);
        // Top first, then left: buttons at (40, 10) and (5, 20) give the one at y 10.
        if (!first || place.top() < firstPlace.top()
            || (place.top() == firstPlace.top() && place.left() < firstPlace.left())) {
            first = button;
            firstPlace = place;
        }
    }
    if (first)
        SetTabStop(first);
}

bool PictureKeyFocus::Move(QAbstractButton* from, int key)
{
    std::vector<QRect> rects;
    std::vector<QAbstractButton*> usable;
    int at = -1;
    for (const QPointer<QAbstractButton>& button : m_buttons) {
        // from is kept even when not usable, so its place is still the starting point.
        if (button != from && !Usable(button))
            continue;
        if (button == from)
            at = static_cast<int>(usable.size());
        usable.push_back(button);
        rects.push_back(Place(button));
    }
    const int next = Step(rects, at, key);
    if (next < 0)
        return false;
    QAbstractButton* target = usable[static_cast<size_t>(next)];
    SetTabStop(target);
    // SetTabStop already made target the stop, so the FocusIn that follows calls SetTabStop no
    // second time.
    target->setFocus(Qt::TabFocusReason);
    return true;
}

bool PictureKeyFocus::eventFilter(QObject* watched, QEvent* event)
{
    // A button being destroyed is a plain QWidget by now: nothing to do for it.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier other than the keypad one lets the key pass, so keypad arrows still move.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The key is consumed even when Move finds no target.
            Move(button, key->key());
            // At an edge the focus stays; the arrow goes nowhere else either.
            return true;
        default:
            return false;
        }
    }
    case QEvent::FocusIn:
        // Focus reaching a button any other way makes it the stop.
        if (m_stop != button)
            SetTabStop(button);
        return false;
    // An explicit hide or show of a button, or an enable change, can leave the stop unusable.
    case QEvent::HideToParent:
    case QEvent::ShowToParent:
    case QEvent::EnabledChange:
        MendTabStop();
        return false;
    default:
        return false;
    }
}
