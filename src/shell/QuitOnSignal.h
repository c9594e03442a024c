#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the UI thread, so that a
// desktop session's logout or a Ctrl+C can shut the program down as the
// tray's "exit" does (threads stopped, emulator state saved). One per
// process; the default handlers are put back when it goes.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

signals:
    void Received();

private:
    QSocketNotifier* m_notifier = nullptr;
};
