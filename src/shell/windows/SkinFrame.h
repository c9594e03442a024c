#pragma once

#include "ui/Notification.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>

class NotifyBridge;

// The drop-down of background choices ("skin.xml") under the main window's
// skin button. A choice is broadcast to the SkinChangedObserver's receivers;
// a built-in image and a reset are also written to "main.ini". It closes (and
// deletes itself) when the user clicks anywhere outside it.
class CSkinFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDefaultImage = "common/background.png";

    // Opens the drop-down with its top right corner under anchor's bottom
    // right; appDataRoot empty: the user's application data folder.
    static CSkinFrame* Open(QWidget* mainWindow, QWidget* anchor, std::filesystem::path appDataRoot = {});

    ~CSkinFrame() override;

    bool IsBuilt() const { return m_root != nullptr; }

private:
    CSkinFrame(QWidget* mainWindow, std::filesystem::path appDataRoot);
    void OnNotify(const Notification& notification);
    void ChooseOwnImage();

    QPointer<QWidget> m_mainWindow;
    std::filesystem::path m_appDataRoot;
    QWidget* m_root = nullptr;
    NotifyBridge* m_bridge = nullptr;
};
