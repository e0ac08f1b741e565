/*
 * Sets up the main window; its destructor frees dmDaten.
 */
#include "app/tfrmmain.h"

#include "app/tdmdaten.h"

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("QOR-Kolvarendaten"));
    resize(1024, 700);
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

void TfrmMain::FormDestroy()
{
    delete dmDaten;
    // A repeated call then deletes nullptr, which does nothing.
    dmDaten = nullptr;
}
