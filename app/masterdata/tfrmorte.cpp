/*
 * Maintains the places in the table ORTE and lets another form pick one. The constructor registers
 * the SQL, adds the fields and lays out the controls in two groups; after that the caller uses
 * either Execute for maintenance or SelectOrt for a pick. SelectOrt copies the chosen row into
 * member strings, which the caller has to read before the form is destroyed.
 */
#include "app/masterdata/tfrmorte.h"

#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/edits/tqordbedit.h"
#include "platform/vcl/tfield.h"

#include <QFormLayout>
#include <QGroupBox>

namespace {

const QString PLZ = QStringLiteral("PLZ");
const QString Ortsname = QStringLiteral("ORTSNAME");
const QString Ortsteil = QStringLiteral("ORTSTEIL");

} // namespace

TfrmOrte::TfrmOrte(TfrmMain &main)
    : TMasterDataDialog(main, true)
{
    setObjectName(QStringLiteral("frmOrte"));
    setWindowTitle(QStringLiteral("Ort"));
    resize(304, 169);
    // LAND stands in the insert and the update although no control edits it, so CreateFields has
    // to add a field for it to feed the parameter.
    SetTable(QStringLiteral("ORTE"), QStringLiteral("Orte bearbeiten und auswählen"),
             QStringLiteral("insert into ORTE (ID, LAND, PLZ, GEAENDERT, ORTSNAME, VORWAHL, ORTSTEIL) "
                            "values (:ID, :LAND, :PLZ, :GEAENDERT, :ORTSNAME, :VORWAHL, :ORTSTEIL)"),
             QStringLiteral("update ORTE set LAND = :LAND, PLZ = :PLZ, GEAENDERT = :GEAENDERT, ORTSNAME = :ORTSNAME, "
                            "VORWAHL = :VORWAHL, ORTSTEIL = :ORTSTEIL where ID = :OLD_ID"),
             QStringLiteral("delete from ORTE where ID = :OLD_ID"));
    SetErrorCaption(QStringLiteral("Fehler beim Speichern des Ortes"));
    SetDeleteQuestion(QStringLiteral("Möchten Sie diesen Ort wirklich löschen"));
    CreateFields();
    CreateControls();
}

void TfrmOrte::CreateFields()
{
    AddStringField(PLZ, 10, QStringLiteral("PLZ"))->SetRequired(true);
    Query()->SetOrderBy(PLZ);
    AddStringField(Ortsname, 50, QStringLiteral("Ortsname"))->SetRequired(true);
    AddStringField(Ortsteil, 50, QStringLiteral("Ortsteil"));
    AddStringField(QStringLiteral("VORWAHL"), 20, QStringLiteral("Vorwahl"));
    AddLargeIntField(QStringLiteral("ID"));
    AddStringField(QStringLiteral("LAND"), 3);
    AddDateTimeField(QStringLiteral("GEAENDERT"));
}

void TfrmOrte::CreateControls()
{
    edtPLZ = Mandatory(NewEdit("edtPLZ", PLZ));
    edtOrtsname = Mandatory(NewEdit("edtOrtsname", Ortsname));
    edtOrtsteil = NewEdit("edtOrtsteil", Ortsteil);
    edtVorwahl = NewEdit("edtVorwahl", QStringLiteral("VORWAHL"));

    auto *allgemein = new QFormLayout();
    allgemein->addRow(QStringLiteral("PLZ"), edtPLZ);
    allgemein->addRow(QStringLiteral("Ort"), edtOrtsname);
    allgemein->addRow(QStringLiteral("Ortsteil"), edtOrtsteil);
    gbAllgemein = new QGroupBox(QStringLiteral("Allgemein"), this);
    gbAllgemein->setObjectName(QStringLiteral("gbAllgemein"));
    gbAllgemein->setLayout(allgemein);

    auto *sonstiges = new QFormLayout();
    sonstiges->addRow(QStringLiteral("Vorwahl"), edtVorwahl);
    gbSonstiges = new QGroupBox(QStringLiteral("Sonstiges"), this);
    gbSonstiges->setObjectName(QStringLiteral("gbSonstiges"));
    gbSonstiges->setLayout(sonstiges);

    ClientLayout()->addWidget(gbAllgemein);
    ClientLayout()->addWidget(gbSonstiges);
    // The stretch takes up spare height, so the two groups keep to the top when the window grows.
    ClientLayout()->addStretch(1);
}

void TfrmOrte::Checks(TMessageList &list)
{
    // Names the missing value in the message list; Ortsteil and Vorwahl may stay empty.
    if (Query()->FieldByName(PLZ)->AsString().isEmpty())
        list.AddError(QStringLiteral("PLZ fehlt"));
    if (Query()->FieldByName(Ortsname)->AsString().isEmpty())
        list.AddError(QStringLiteral("Ort fehlt"));
}

bool TfrmOrte::Execute()
{
    Query()->SetEditButtons();
    return Query()->Execute();
}

bool TfrmOrte::SelectOrt()
{
    // Emptied first, so that a cancelled pick cannot leave the place of an earlier call behind.
    FSelectedPLZ.clear();
    FSelectedOrtsname.clear();
    FSelectedOrtsteil.clear();
    FSelectedGeburtsort.clear();
    QVariantList values;
    // The column list reads PLZ,ORTSNAME,ORTSTEIL, and the values are taken below by position in
    // that order. The size test protects the three accesses; whoever adds a column must change the
    // number and the positions with it.
    if (!ExecutePick(PLZ + QLatin1Char(',') + Ortsname + QLatin1Char(',') + Ortsteil, values) || values.size() != 3)
        return false;
    FSelectedPLZ = values.at(0).toString();
    FSelectedOrtsname = values.at(1).toString();
    FSelectedOrtsteil = values.at(2).toString();
    FSelectedGeburtsort = FSelectedOrtsname;
    return true;
}
