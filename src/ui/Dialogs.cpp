#include "ui/Dialogs.h"

#include <QFileDialog>

#include <deque>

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

} // namespace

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
        hooks.shown.push_back(ShownMessage{text, buttonKind});
        return answer;
    }
    if (!hooks.impl)
        return 0;
    return hooks.impl(owner, title, text, dpi, textIsKey, buttonKind);
}

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
{
    Hooks& hooks = State();
    if (!hooks.fileNames.empty()) {
        QString name = hooks.fileNames.front();
        hooks.fileNames.pop_front();
        return name;
    }
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter)
{
    Hooks& hooks = State();
    if (!hooks.fileNames.empty()) {
        QString name = hooks.fileNames.front();
        hooks.fileNames.pop_front();
        return name;
    }
    return QFileDialog::getSaveFileName(parent, caption, path, filter);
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
