#pragma once

#include <QString>

#include <functional>

class DeviceSession;
class QWidget;
class SkinContext;

// Before a device page, its profile or the program is left: key functions
// applied in the key editor but not yet written to the product are written,
// discarded, or the user stays where they are. The skin gives the texts.
class PendingKeysQuestion {
public:
    enum class Answer { NothingPending, Write, Discard, Stay };

    // Asks (a modal message box) when the page's state shows pending key
    // functions; Write queues the write on the page's worker, Discard the
    // discard. `written`, when given, runs after a queued write with whether
    // it was written (a failure has told the user why and left them pending).
    static Answer Ask(DeviceSession& page, const SkinContext& skin, QWidget* owner, int dpi,
                      std::function<void(bool written)> written = {});

    // The product's name as the selector shows it ("Mouse", "Keyboard", ...).
    static QString ProductName(DeviceSession& page, const SkinContext& skin);
};
