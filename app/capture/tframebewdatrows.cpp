#include "app/capture/tframebewdat.h"

#include "app/mainwindow/tfrmmain.h"

void TframeBewdat::PostBeforeReload() {}
void TframeBewdat::edtPersonalNrFind(bool &) {}
void TframeBewdat::edtPersonalNrButtonClick() {}
void TframeBewdat::edtPersonalNrChange() {}
bool TframeBewdat::OpenBewegdaten(const QString &PersonalNr)
{
    return !PersonalNr.isEmpty();
}
bool TframeBewdat::ValidateBewegdaten()
{
    return true;
}
bool TframeBewdat::CheckPflichtfeld(const QString &, const QString &)
{
    return true;
}
bool TframeBewdat::IsUebernahmeFeld(const QString &)
{
    return false;
}
QString TframeBewdat::GetLastText(const QString &, const QString &)
{
    return QString();
}
double TframeBewdat::GetLastValue(const QString &, const QString &)
{
    return 0;
}
QString TframeBewdat::GetAbrMonatFirstDay()
{
    return QString();
}
qint64 TframeBewdat::GetPersonalID(const QString &)
{
    return 0;
}
void TframeBewdat::AutoSpeichern() {}
bool TframeBewdat::CanCloseFrame()
{
    return true;
}
void TframeBewdat::UpdateActions() {}
void TframeBewdat::actSpeichernExecute() {}
void TframeBewdat::actVerwerfenExecute() {}
void TframeBewdat::actAnlegenExecute() {}
void TframeBewdat::actBearbeitenExecute() {}
void TframeBewdat::actLoeschenExecute() {}
void TframeBewdat::actVorlageExecute() {}
void TframeBewdat::ibdsBewegdatenNewRecord() {}
void TframeBewdat::ibdsBewegdatenBeforePost() {}
void TframeBewdat::ibdsBewegdatenAfterPost() {}
void TframeBewdat::ibdsBewegdatenCalcFields() {}
void TframeBewdat::ibdsBewegdatenPostError(const Exception &, TDataAction &) {}
void TframeBewdat::ibdsMemoBeforePost() {}
void TframeBewdat::ibdsMemoAfterPost() {}
TLohnReporter TframeBewdat::MakeLohnReporter()
{
    return DefaultLohnReporter();
}
