#pragma once

#include "ui/SkinDialog.h"

#include <QString>

// The about window ("AboutWnd.xml"): "software_ver_label" shows the
// translation of "software_rev_text" followed by the program's version text.
class CAboutWnd : public CSkinDialog {
    Q_OBJECT
public:
    CAboutWnd(QWidget* owner, const QString& versionText, int dpi = 96);

    int Exec() { return exec(); }

private:
    void ShowVersion();

    QString m_versionText;
};
