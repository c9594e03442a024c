#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The modal dialogs every part of the GUI asks through: the program's message
// box and the file dialogs. The shell installs the real message box window at
// start-up. A test queues the next answers in advance; a queued answer is
// taken instead of showing anything, so no test blocks on a modal window.
namespace Dialogs {

// Button kinds of the message box.
inline constexpr int kConfirmOnly = 0;
inline constexpr int kConfirmCancel = 1;
// "Write" (1), "Discard" (kAnswerDiscard) and "Stay" (0).
inline constexpr int kWriteDiscardStay = 2;
inline constexpr int kAnswerDiscard = 2;

using MessageBoxFn = std::function<int(QWidget* owner, const QString& title, const QString& text, int dpi,
                                       bool textIsKey, int buttonKind)>;
// The window that answers ShowMessageBox; none installed answers 0.
void SetMessageBoxImpl(MessageBoxFn impl);

// 1 when the user confirms, 0 when they cancel or close (kWriteDiscardStay:
// also kAnswerDiscard). Callers pass no title, and a language key
// ("message_text_22") with textIsKey set or a plain text.
int ShowMessageBox(QWidget* owner, const QString& title, const QString& text, int dpi, bool textIsKey,
                   int buttonKind);

// The file dialogs: Qt's own (not the desktop's), which reads folders off the
// UI thread, in the program's language. They start in the folder given, or
// in the home folder (a relative path names a file there). Filters in Qt's
// form ("filter_png_text (*.png);;filter_all_text (*)"); a description that
// is a language key shows its text. Empty when the user cancels.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter);
// filter with its descriptions in the active language.
QString TranslatedFilter(const QString& filter);
// Where a file dialog starts for directory (a folder or a file name).
QString StartPath(const QString& directory);

// Test hooks.
struct ShownMessage {
    QString text;
    int buttonKind = 0;
};
void QueueMessageBoxAnswer(int answer);
// An empty name answers as a cancelled dialog.
void QueueFileName(const QString& fileName);
// The message boxes answered from the queue since the last call.
std::vector<ShownMessage> TakeShownMessages();
// Drops queued answers and the record (between tests).
void ResetTestHooks();

} // namespace Dialogs
