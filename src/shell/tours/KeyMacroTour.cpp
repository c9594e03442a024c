/*
 * Drives a device page's key assignment and macro editors with synthetic button clicks, list
 * choices and key and mouse events, as a user would. It takes a picture after each step through
 * the caller's Save and lets the event loop run through Pause. TakeKeys assigns two keys
 * (keyboard) or three (mouse) in turn, then presses Cancel and waits for the session's pending
 * keys to drain. TakeMacro adds a macro, records a short key and mouse sequence through a
 * widget-based grab, then stops it. Both return true when their editor or controls are absent, and
 * false only when a picture could not be written.
 */
#include "shell/tours/KeyMacroTour.h"

#include "devices/discovery/DeviceSession.h"
#include "editors/capture/InputGrab.h"
#include "editors/capture/NativeScanCode.h"
#include "editors/keys/KeyAssignmentCodec.h"
#include "editors/keys/KeyAssignmentEditor.h"
#include "editors/macro/MacroControlUI.h"
#include "shell/pages/DevicePageView.h"
#include "ui/ControlFinder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace KeyMacroTour {

namespace {

// Pause after each click or choice, so the editor can update and paint before the next step or
// picture.
constexpr int kStepMs = 150;
// Rows as NativeScanCode::NativeOfRow takes them; only the scan code identifies the key in the
// synthetic events.
constexpr int kRowLeftCtrl = 0;
constexpr int kRowA = 8;
constexpr int kRowC = 10;
constexpr int kRowG = 14;

void Key(QWidget* target, int row, bool down)
{
    // The Qt key code and text are left empty, and the native scan code is the only key data.
    // Receivers must read nativeScanCode to see which key it is.
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, 0, Qt::NoModifier, NativeScanCode::NativeOfRow(row),
                    0, 0);
    QApplication::sendEvent(target, &event);
}

void Button(QWidget* target, Qt::MouseButton button, QPoint local)
{
    const QPointF global = target->mapToGlobal(QPointF(local));
    // The press lists the button as held and the release lists none, matching a real click. The
    // position may lie outside the widget.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void ClickKey(DevicePageView& view, int key)
{
    const auto& buttons = view.KeyButtons();
    // Indices out of range and entries that are not buttons are ignored without any effect.
    if (key >= 0 && static_cast<size_t>(key) < buttons.size())
        if (auto* button = qobject_cast<QAbstractButton*>(buttons[static_cast<size_t>(key)].data()))
            button->click();
}

// Picks position `item` of a list of the key editor as a user does.
void Choose(QWidget* page, const char* list, int item)
{
    auto* combo = FindControlAs<QComboBox>(page, QString::fromLatin1(list));
    if (!combo || item < 0 || item >= combo->count())
        return;
    combo->setCurrentIndex(item);
    // setCurrentIndex emits only currentIndexChanged. Emitting activated reaches handlers that
    // react to user choices.
    emit combo->activated(item);
}

void ChoosePage(QWidget* page, int functionPage)
{
    auto* combo = FindControlAs<QComboBox>(page, u"keyset_function_combo");
    // The item data is the page number as a string (page 3 matches data "3"). findData returns -1
    // when no item matches, and Choose then does nothing.
    if (combo)
        Choose(page, "keyset_function_combo", combo->findData(QString::number(functionPage)));
}

void TypeCtrlC(QWidget* page)
{
    auto* field = FindControlAs<QLineEdit>(page, u"keyset_keyboard_text_edit");
    if (!field)
        return;
    field->setFocus();
    // Ctrl goes down before C, and the keys are released in reverse order, as a real chord.
    for (const int row : {kRowLeftCtrl, kRowC})
        Key(field, row, true);
    for (const int row : {kRowC, kRowLeftCtrl})
        Key(field, row, false);
}

} // namespace

bool TakeKeys(DevicePageView& view, const QString& product, const Save& save, const Pause& pause)
{
    // A page without a key editor has nothing to show, so this is not a failure.
    if (!view.EditorOf<KeyAssignmentEditor>())
        return true;
    QWidget* page = view.Page();
    const bool mouse = product == QLatin1String("mouse");
    // The changes shown are not written: Cancel drops them before the tour goes on.
    const auto cancel = [&] {
        if (auto* button = FindControlAs<QAbstractButton>(page, u"key_butt_keycancel"))
            button->click();
        // Waits at most 3000 ms, in 50 ms steps, for the device to finish sending pending keys.
        for (int waited = 0; waited < 3000 && view.Device().State().pendingKeys > 0; waited += 50)
            pause(50);
    };
    // Back (mouse) or F1 (keyboard) as Ctrl+C.
    ClickKey(view, mouse ? 4 : 1);
    pause(kStepMs);
    ChoosePage(page, KeyAssignmentCodec::kKeyboard);
    TypeCtrlC(page);
    pause(kStepMs);
    // File name part such as "mouse-key-keyboard". A failed write stops the tour at once.
    if (!save(product + QStringLiteral("-key-keyboard")))
        return false;
    // Forward (mouse) or F2 (keyboard) as a media key.
    ClickKey(view, mouse ? 3 : 2);
    pause(kStepMs);
    ChoosePage(page, KeyAssignmentCodec::kMedia);
    Choose(page, "keyset_media_combo", 6);
    pause(kStepMs);
    if (!save(product + QStringLiteral("-key-media")))
        return false;
    // A keyboard stops after its two pictures; only a mouse goes on to the wheel assignment.
    if (!mouse) {
        cancel();
        return true;
    }
    // The wheel click as three wheel steps down.
    ClickKey(view, 2);
    pause(kStepMs);
    ChoosePage(page, KeyAssignmentCodec::kWheel);
    if (auto* count = FindControlAs<QLineEdit>(page, u"keyset_mousewheel_num_edit")) {
        count->setText(QStringLiteral("3"));
        // setText does not emit editingFinished, so the signal is raised here for the editor to
        // take the count.
        emit count->editingFinished();
    }
    Choose(page, "keyset_mousewheel_combo", 1);
    pause(kStepMs);
    const bool saved = save(product + QStringLiteral("-key-wheel"));
    cancel();
    return saved;
}

bool TakeMacro(DevicePageView& view, const QString& product, const Save& save, const Pause& pause)
{
    auto* editor = view.EditorOf<CMacroControlUI>();
    QWidget* page = view.Page();
    auto* add = FindControlAs<QAbstractButton>(page, u"macro_btn_name_add");
    auto* start = FindControlAs<QAbstractButton>(page, u"macro_btn_starredio");
    auto* stop = FindControlAs<QWidget>(page, u"macro_btn_stopredio");
    if (!editor || !add || !start || !stop)
        return true;
    add->click();
    // Waits up to 3 s for the new macro to be selected, then goes on even if none is.
    for (int waited = 0; waited < 3000 && editor->SelectedMacro() < 0; waited += 50)
        pause(50);
    // The tour shows the editor, not the display's grab.
    InputGrab::SetFactory([] { return std::make_unique<WidgetInputGrab>(); });
    start->click();
    pause(kStepMs);
    // G then A, each held 90 ms and followed by 60 ms, so the recording shows delays between
    // events. All events go to the stop control.
    for (const int row : {kRowG, kRowA}) {
        Key(stop, row, true);
        pause(90);
        Key(stop, row, false);
        pause(60);
    }
    Key(stop, kRowLeftCtrl, true);
    pause(40);
    Key(stop, kRowC, true);
    Key(stop, kRowC, false);
    pause(30);
    Key(stop, kRowLeftCtrl, false);
    pause(120);
    // A right click 240 px left of the stop control, at its vertical middle, in the control's own
    // coordinates.
    Button(stop, Qt::RightButton, QPoint(-240, stop->height() / 2));
    pause(kStepMs);
    const bool recording = save(product + QStringLiteral("-macro-recording"));
    // The stop control is looked up only as a QWidget, so it is clicked only if it turns out to be
    // a button.
    if (auto* button = qobject_cast<QAbstractButton*>(stop))
        button->click();
    // Resets the factory set before recording, before the second picture is taken.
    InputGrab::SetFactory({});
    pause(kStepMs);
    // The final picture is taken only when the recording picture was written.
    return recording && save(product + QStringLiteral("-macro"));
}

} // namespace KeyMacroTour
