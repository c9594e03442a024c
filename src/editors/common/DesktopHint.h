#pragma once

#include "platform/DesktopInputValues.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;

// What a settings page knows of the desktop that takes its values: which
// desktop was found and what it can take, the last problem it had, whether a
// read of its values is still awaited, and the hint under the page's rows
// that names the desktop (and the problem, after the hint's text).
class DesktopHint {
public:
    // The hint's language key per desktop; for none, a key made when shown
    // (empty: the hint is hidden).
    struct Keys {
        QString gnome;
        QString kde;
        QString x11;
        std::function<QString()> none;
    };

    explicit DesktopHint(Keys keys) : m_keys(std::move(keys)) {}

    void SetLabel(QLabel* label);
    const DesktopInputInfo& Info() const { return m_info; }

    // A read of the desktop's values goes out.
    void Await() { m_awaiting = true; }
    // The page changed a value: what a read on its way finds no longer counts.
    void Changed() { m_awaiting = false; }
    // A read's answer: true when its values are to be shown (awaited, nothing changed since).
    bool Read(const DesktopInputInfo& info);
    // What a store said after applying values.
    void Applied(const DesktopInputInfo& info, const QString& problem);
    // The hint in the language in use.
    void Show();

private:
    Keys m_keys;
    QPointer<QLabel> m_label;
    DesktopInputInfo m_info;
    QString m_problem;
    bool m_awaiting = false;
};
