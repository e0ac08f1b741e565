/*
 * Stands as an identity proxy between a file dialog and its file system model, rewriting only the
 * display text of the size and date columns with the default QLocale.
 */
#include "framework/forms/tfiledialogmodel.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>

namespace {

// The columns of Qt's file system model.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

} // namespace

void TFileDialogModel::Install(QFileDialog *dialog)
{
    dialog->setProxyModel(new TFileDialogModel(dialog));
}

TFileDialogModel::TFileDialogModel(QObject *parent)
    : QIdentityProxyModel(parent)
{
}

QVariant TFileDialogModel::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr
        || (index.column() != SizeColumn && index.column() != DateColumn))
        return QIdentityProxyModel::data(index, role);
    // The file system model understands only its own indexes, so the proxy's index is mapped
    // before lastModified, isDir or size gets it.
    const QModelIndex source = mapToSource(index);
    if (index.column() == DateColumn)
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    // A folder keeps the source model's text instead of a byte count.
    if (files->isDir(source))
        return QIdentityProxyModel::data(index, role);
    return QLocale().formattedDataSize(files->size(source));
}
