#pragma once

#include "editors/common/PageEditor.h"

class QAbstractButton;
class QLabel;

// The headset's virtual 7.1 surround switch ("virtual71_enable_option"),
// kept in the profile; a note says when nothing plays it.
class CVirtualSetControlUI : public PageEditor {
    Q_OBJECT
public:
    CVirtualSetControlUI(EditorContext context, QWidget* root);

    void StateChanged(const PageState& state) override;

private:
    QAbstractButton* m_enable = nullptr;
    QLabel* m_status = nullptr;
};
