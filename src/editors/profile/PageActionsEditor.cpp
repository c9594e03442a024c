/*
 * Wires the page-wide header buttons. "default_btn" asks first, then queues on the worker the
 * factory profile, the key table and profile block 0 with the model's screen size. On a keyboard,
 * "reset_repeat_btn" empties the key-repeat test box.
 */
#include "editors/profile/PageActionsEditor.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokUSBDevice.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

PageActionsEditor::PageActionsEditor(EditorContext context, QWidget* page)
    : PageEditor(std::move(context), page, QStringLiteral("page actions"))
{
    EditorBinder& bind = Bind();
    bind.On<QAbstractButton>(QStringLiteral("default_btn"), &QAbstractButton::clicked,
                             [this] { RestoreDefaults(); });
    if (IsKeyboard()) {
        auto* box = bind.Find<QPlainTextEdit>(QStringLiteral("repeat_input_richedit"));
        // The box is looked up once and captured; when it is absent, the button does nothing.
        bind.On<QAbstractButton>(QStringLiteral("reset_repeat_btn"), &QAbstractButton::clicked, [box] {
            if (box)
                box->clear();
        });
    }
}

void PageActionsEditor::RestoreDefaults()
{
    if (!Confirm(QStringLiteral("message_text_22")))
        return;
    // Order on the worker: the default profile is loaded before the key table and profile block
    // are written from it.
    Session().Run([](CVarnokUSBDevice& model) {
        model.LoadDefaultProfile();
        model.WriteKeyTableFromProfile();
        model.WriteProfileBlock(0, 0, 1, model.ScreenWidth(), model.ScreenHeight());
    });
}
