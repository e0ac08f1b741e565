#include "app/capture/tframebewdat.h"

#include "app/mainwindow/tfrmmain.h"

TframeBewdat::TframeBewdat(TfrmMain &main, QWidget *parent)
    : QWidget(parent)
    , FMain(main)
{
    setObjectName(QStringLiteral("frameBewdat"));
    CreateComponents();
    CreateDatasets();
    CreateActions();
    FLohnReporter = MakeLohnReporter();
    FMain.SetCaptureFrame(this);
}

TframeBewdat::~TframeBewdat()
{
    FMain.SetCaptureFrame(nullptr);
}

void TframeBewdat::CreateComponents() {}
void TframeBewdat::CreateDatasets() {}
void TframeBewdat::CreateActions() {}

void TframeBewdat::ReloadErfassungsmaske()
{
    FMain.LoadCurrentSelection();
}

QString TframeBewdat::PersonalNr() const
{
    return QString();
}

void TframeBewdat::BuildGridColumns() {}
void TframeBewdat::SaveColumnWidths() {}
void TframeBewdat::BuildEingabePanel() {}
void TframeBewdat::FreeEingabeControls() {}
int TframeBewdat::CountEingabeFelder()
{
    return 0;
}
void TframeBewdat::CreateEingabeEditor(const QString &, int) {}
QString TframeBewdat::LookupBezeichnung(const QString &, const QString &)
{
    return QString();
}
void TframeBewdat::ShowLookupNames() {}
void TframeBewdat::FocusEditor(const QString &) {}
void TframeBewdat::FocusEingabeFeld(const QString &) {}
void TframeBewdat::EnableEditor(const QString &, bool) {}
void TframeBewdat::SetLookupName(const QString &, const QString &) {}
QWidget *TframeBewdat::Editor(const QString &) const
{
    return nullptr;
}
void TframeBewdat::edtKostenstelleClick() {}
void TframeBewdat::edtKostenstelleFind(bool &) {}
void TframeBewdat::edtKostentraegerClick() {}
void TframeBewdat::edtKostentraegerFind(bool &) {}
void TframeBewdat::edtLohnartClick() {}
void TframeBewdat::edtLohnartFind(bool &) {}
void TframeBewdat::cxGridBewDatdbTV1FocusedRecordChanged() {}
