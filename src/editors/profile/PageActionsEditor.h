#pragma once

#include "editors/common/PageEditor.h"

// The buttons of a device page's header and system rows that act on the
// whole page: "default_btn" (asked first: the factory profile, then the key
// table and the profile block go to the product) and, on the keyboard,
// "reset_repeat_btn" (empties the key-repeat test box).
class PageActionsEditor : public PageEditor {
    Q_OBJECT
public:
    PageActionsEditor(EditorContext context, QWidget* page);

private:
    void RestoreDefaults();
};
