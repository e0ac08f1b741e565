#pragma once
// The file list of Qt's own file dialog, with sizes and dates in the
// program's German formats. Qt's file system model formats them in the
// system's locale, which on a machine set to C or English gives "18 Dec 2026
// 05:55:00" beside German texts everywhere else; the dialog's columns are
// also sized for the shorter German form.

#include <QIdentityProxyModel>

class QFileDialog;

class TFileDialogModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    // Puts a model of this kind between the dialog and its file list; the
    // dialog owns it. A dialog the desktop draws itself shows the desktop's
    // formats and does not use it.
    static void Install(QFileDialog *dialog);

    explicit TFileDialogModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
