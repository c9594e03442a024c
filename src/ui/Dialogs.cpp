/*
 * One function-local Hooks object holds the installed message box, the queues of test answers and
 * file names, and the record of answered boxes. ShowMessageBox and both file getters first take
 * the front of their queue, first in first out. They fall back to the installed window or Qt's
 * file dialog only when that queue is empty. ResetTestHooks clears the queues and the record but
 * keeps the installed message box.
 */
#include "ui/Dialogs.h"

#include "ui/SkinContext.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QRegularExpression>

#include <deque>
#include <optional>

namespace Dialogs {
namespace {

struct Hooks {
    MessageBoxFn impl;
    std::deque<int> answers;
    std::deque<QString> fileNames;
    std::vector<ShownMessage> shown;
};

Hooks& State()
{
    static Hooks hooks;
    return hooks;
}

std::optional<QString> TakeQueuedFileName()
{
    Hooks& hooks = State();
    if (hooks.fileNames.empty())
        return std::nullopt;
    QString name = hooks.fileNames.front();
    hooks.fileNames.pop_front();
    return name;
}

QString RunFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter,
                      QFileDialog::AcceptMode mode)
{
    // The QPointer turns null if the dialog is deleted with its parent during exec(), which the
    // check after exec() relies on.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, StartPath(directory), TranslatedFilter(filter));
    // Qt's dialog lists folders on a thread of its own; the desktop's native
    // one may block the program while it reads.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    // Opening needs an existing file; saving takes any name, including one that does not exist
    // yet.
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The parent may have gone while the dialog ran.
    if (!dialog)
        return {};
    const QStringList files = dialog->selectedFiles();
    // The selection is copied before the delete. Deleting here frees the dialog now instead of
    // leaving it to the parent.
    delete dialog;
    return accepted && !files.isEmpty() ? files.first() : QString();
}

} // namespace

QString StartPath(const QString& directory)
{
    if (directory.isEmpty())
        return QDir::homePath();
    // A relative path is taken under the home folder: "shots/a.png" becomes "<home>/shots/a.png".
    return QDir::isAbsolutePath(directory) ? directory : QDir::home().filePath(directory);
}

QString TranslatedFilter(const QString& filter)
{
    // Group 1 is the description without surrounding spaces, and group 2 is the final
    // parenthesised pattern list with no nested parentheses: "filter_png_text (*.png)" gives
    // "filter_png_text" and "(*.png)".
    static const QRegularExpression entry(QStringLiteral("^\\s*(.*?)\\s*(\\([^()]*\\))\\s*$"));
    const SkinContext& skin = SkinContext::Instance();
    QStringList out;
    for (const QString& part : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = entry.match(part);
        const QString description = match.hasMatch() ? match.captured(1) : part.trimmed();
        // An entry without a pattern group, or whose description is not a language key, is passed
        // on exactly as written.
        if (!match.hasMatch() || !skin.Texts().Contains(description)) {
            out << part;
            continue;
        }
        out << skin.Text(description) + u' ' + match.captured(2);
    }
    return out.join(QStringLiteral(";;"));
}

void SetMessageBoxImpl(MessageBoxFn impl)
{
    State().impl = std::move(impl);
}

int ShowMessageBox(QWidget* owner, const QString& title, const QString& text, int dpi, bool textIsKey, int buttonKind)
{
    Hooks& hooks = State();
    if (!hooks.answers.empty()) {
        const int answer = hooks.answers.front();
        hooks.answers.pop_front();
        // Only answers taken from the queue are recorded; boxes answered by the installed window
        // are not.
        hooks.shown.push_back(ShownMessage{text, buttonKind});
        return answer;
    }
    if (!hooks.impl)
        return 0;
    return hooks.impl(owner, title, text, dpi, textIsKey, buttonKind);
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    if (std::optional<QString> queued = TakeQueuedFileName())
        return *queued;
    return RunFileDialog(parent, caption, directory, filter, QFileDialog::AcceptOpen);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter)
{
    if (std::optional<QString> queued = TakeQueuedFileName())
        return *queued;
    return RunFileDialog(parent, caption, path, filter, QFileDialog::AcceptSave);
}

void QueueMessageBoxAnswer(int answer)
{
    State().answers.push_back(answer);
}

void QueueFileName(const QString& fileName)
{
    State().fileNames.push_back(fileName);
}

std::vector<ShownMessage> TakeShownMessages()
{
    std::vector<ShownMessage> shown;
    shown.swap(State().shown);
    return shown;
}

void ResetTestHooks()
{
    Hooks& hooks = State();
    hooks.answers.clear();
    hooks.fileNames.clear();
    hooks.shown.clear();
}

} // namespace Dialogs
