/*
 * Builds a modal-style dialog with a hint, a list and two buttons, and reports the outcome through
 * done(). The constructor adds no entries to the list, so whoever opens the dialog fills clbColumn
 * beforehand and reads it afterwards.
 */
#include "framework/db/grids/tdlgselectcolumn.h"

#include "framework/core/qormodalresult.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TdlgSelectColumn::TdlgSelectColumn(QWidget *owner)
    : QDialog(owner)
    , lblHinweis(new QLabel(QStringLiteral("Markieren Sie die Spalten, die in dieser Ansicht angezeigt werden "
                                           "sollen."),
                            this))
    , clbColumn(new QListWidget(this))
    , Bevel(new QFrame(this))
    , OKBtn(new QPushButton(QStringLiteral("OK"), this))
    , CancelBtn(new QPushButton(QStringLiteral("Abbrechen"), this))
{
    setObjectName(QStringLiteral("dlgSelectColumn"));
    setWindowTitle(QStringLiteral("Spalten"));
    resize(241, 266);
    lblHinweis->setObjectName(QStringLiteral("lblHinweis"));
    lblHinweis->setWordWrap(true);
    clbColumn->setObjectName(QStringLiteral("clbColumn"));
    Bevel->setObjectName(QStringLiteral("Bevel"));
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // In a dialog, an auto-default button becomes the default while it has the focus. With that
    // switched off, Enter still triggers OK when Cancel is focused.
    for (QPushButton *button : {OKBtn, CancelBtn})
        button->setAutoDefault(false);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHinweis);
    layout->addWidget(clbColumn, 1);
    layout->addWidget(Bevel);
    layout->addLayout(buttons);
}

void TdlgSelectColumn::reject()
{
    // QDialog's own reject() would close with 0; this way Escape and the close box give the same
    // result as the Cancel button.
    done(mrCancel);
}
