#pragma once

#include "editors/common/PageEditor.h"

class QAbstractButton;
class QLabel;

// The headset's virtual 7.1 surround switch ("virtual71_enable_option"),
// kept in the profile; a note says when nothing plays it.
class SurroundEditor : public PageEditor {
    Q_OBJECT
public:
    SurroundEditor(HeadsetContext context, QWidget* root);

    void StateChanged(const PageState& state) override;

private:
    KindSession<CVarnokHS6533Device> m_headset;
    QAbstractButton* m_enable = nullptr;
    QLabel* m_status = nullptr;
};
