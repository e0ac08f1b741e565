/*
 * Answers each request through the matching entry in one shared set of handlers, or runs a Qt
 * dialog where that entry is empty. The set is consulted at every call, so a swap counts from the
 * next request on. The three kinds differ only in their handler and in the modes passed to the
 * common dialog routine.
 */
#include "framework/forms/qorfiledialogs.h"

#include "framework/forms/tfiledialogmodel.h"

#include <QDir>
#include <QFileDialog>

namespace {

TFileDialogHandlers &Handlers()
{
    static TFileDialogHandlers handlers;
    return handlers;
}

QString StartPath(const TFileDialogRequest &request)
{
    if (request.FileName.isEmpty())
        return request.Dir;
    // Dir "C:/Data" and FileName "a.bak" give "C:/Data/a.bak"; an absolute FileName is taken as it
    // is and Dir ignored.
    return QDir(request.Dir).filePath(request.FileName);
}

QString RunFileDialog(const TFileDialogRequest &request, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(request.Parent, request.Title, StartPath(request), request.Filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    TFileDialogModel::Install(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString OpenFileDialog(const TFileDialogRequest &request)
{
    const TFileDialogHandler &handler = Handlers().OpenFile;
    return handler ? handler(request) : RunFileDialog(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString SaveFileDialog(const TFileDialogRequest &request)
{
    const TFileDialogHandler &handler = Handlers().SaveFile;
    return handler ? handler(request) : RunFileDialog(request, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString ChooseFolderDialog(const TFileDialogRequest &request)
{
    const TFileDialogHandler &handler = Handlers().ChooseFolder;
    return handler ? handler(request) : RunFileDialog(request, QFileDialog::AcceptOpen, QFileDialog::Directory);
}

TFileDialogHandlers SetFileDialogHandlers(TFileDialogHandlers handlers)
{
    // Moving leaves the stored functions in an unspecified state, so the assignment below must
    // follow before a dialog is asked for.
    TFileDialogHandlers previous = std::move(Handlers());
    Handlers() = std::move(handlers);
    return previous;
}
