/*
 * Asks, before something is left, what to do with the key functions the device page's state counts
 * as pending. It shows the count and the product's name in a message box and queues either a write
 * of keys and macros or a discard on the page's worker. Ask returns the answer at once; the
 * write's outcome comes later through the callback.
 */
#include "editors/keys/PendingKeysQuestion.h"

#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokUSBDevice.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

QString PendingKeysQuestion::ProductName(DeviceSession& page, const SkinContext& skin)
{
    // Kinds not listed keep the unknown-device text.
    const char* key = "unknow_device_name_text";
    switch (page.Model().Kind()) {
    case DeviceKind::Keyboard:
    case DeviceKind::KeyboardReceiver: key = "kb_device_name_text"; break;
    case DeviceKind::Mouse:
    case DeviceKind::MouseReceiver: key = "ms_device_name_text"; break;
    case DeviceKind::MousePad: key = "hard_mp_device_name_text"; break;
    case DeviceKind::Headset: key = "hd_device_name_text"; break;
    default: break;
    }
    return skin.Text(QString::fromLatin1(key));
}

PendingKeysQuestion::Answer PendingKeysQuestion::Ask(DeviceSession& page, const SkinContext& skin, QWidget* owner,
                                                     int dpi, std::function<void(bool written)> written)
{
    const int pending = page.State().pendingKeys;
    // Zero or a negative count shows no box.
    if (pending <= 0)
        return Answer::NothingPending;
    const QString text = skin.Text(QStringLiteral("keys_pending_text")).arg(pending).arg(ProductName(page, skin));
    const int answer = Dialogs::ShowMessageBox(owner, QString(), text, dpi, false, Dialogs::kWriteDiscardStay);
    // Answer 1 writes, kAnswerDiscard discards, and any other value means the user stays.
    if (answer == 1) {
        page.RunFor<bool>([](CVarnokUSBDevice& model) { return model.WriteKeysAndMacros(); },
                          [written = std::move(written)](bool ok) {
                              if (written)
                                  written(ok);
                          });
        return Answer::Write;
    }
    if (answer == Dialogs::kAnswerDiscard) {
        page.Run([](CVarnokUSBDevice& model) { model.DiscardPendingKeys(); });
        return Answer::Discard;
    }
    return Answer::Stay;
}
