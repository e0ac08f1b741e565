#pragma once
// The program's file dialogs: open a file, save a file, choose a folder.
// Every form asks through these three functions, so that the looks of all
// file dialogs change in one place and tests answer them by putting their
// own handlers in (and the previous ones back afterwards). Each returns the
// chosen path, or an empty text when the user cancelled.

#include <QString>

#include <functional>

class QWidget;

// What a form asks for. Filter is Qt's form: "Datensicherungsdatei (*.bak);;
// Alle Dateien (*)". DefaultSuffix (without the dot) is appended to a typed
// name that has none. FileName may name a file in Dir or be empty.
struct TFileDialogRequest
{
    QWidget *Parent = nullptr;
    QString Title;
    QString Dir;
    QString FileName;
    QString Filter;
    QString DefaultSuffix;
};

using TFileDialogHandler = std::function<QString(const TFileDialogRequest &request)>;

struct TFileDialogHandlers
{
    TFileDialogHandler OpenFile;
    TFileDialogHandler SaveFile;
    TFileDialogHandler ChooseFolder;
};

QString OpenFileDialog(const TFileDialogRequest &request);
QString SaveFileDialog(const TFileDialogRequest &request);
QString ChooseFolderDialog(const TFileDialogRequest &request);

// Puts Handlers in (an empty one: Qt's dialog for that kind) and returns the
// handlers used before.
TFileDialogHandlers SetFileDialogHandlers(TFileDialogHandlers handlers);
