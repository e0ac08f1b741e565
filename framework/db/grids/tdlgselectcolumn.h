#pragma once
// The column chooser of the sorting data grid: a check list of the column
// titles. OK closes with result 1, Cancel (and the close box) with 2.

#include <QDialog>

class QDialogButtonBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

class TdlgSelectColumn : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgSelectColumn(QWidget *owner = nullptr);

    QLabel *lblHinweis;
    QListWidget *clbColumn;
    QFrame *Bevel;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

protected:
    void reject() override;
};
