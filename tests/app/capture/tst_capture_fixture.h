#pragma once
// The capture frame's surroundings, in the main window on a real client
// database: client 5 "Muster GmbH" (current) with the ten default capture
// options (ID 500 + FOLGE; all shown, wage type required and carried over),
// months January (ID 71) and February 2014 (ID 72, current), in February
// employees 1001 "Muster, Max" (ID 101) and 1002 "Beispiel, Erika" (ID 102),
// cost centres 100 "Verwaltung" (ID 51) and 200 "Vertrieb" (ID 52), cost
// unit 10 "Auftrag" (ID 61), wage types 1 "Stundenlohn" (STD, ID 81) and 2
// "Gehalt" (G, ID 82). Client 6 has the same numbers of its own (cost
// centre 100 ID 151, wage type 1 ID 181) and no options. No movement rows.

#include "app/capture/tcapturegrid.h"
#include "app/capture/tframebewdat.h"
#include "framework/forms/basisfrm.h"
#include "platform/vcl/tregistry.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QStringList>

class CaptureTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        QStringList rows = {
            QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (5, 5, 'Muster GmbH', 1)"),
            QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (6, 6, 'Andere KG', 1)"),
            QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (71, '2014-01-01')"),
            QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (72, '2014-02-01')"),
            Person(101, "1001", "Muster", "Max", 5),
            Person(102, "1002", "Beispiel", "Erika", 5),
            Person(106, "1001", "Fremd", "Franz", 6),
            QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                           "values (51, '100', 'Verwaltung', 1, 5)"),
            QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                           "values (52, '200', 'Vertrieb', 1, 5)"),
            QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                           "values (151, '100', 'Fremd', 1, 6)"),
            QStringLiteral("insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, AKTIV, MANDANTID) "
                           "values (61, '10', 'Auftrag', 1, 5)"),
            QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                           "values (81, '         1', 'Stundenlohn', 'Brutto', 'STD', 0, 5)"),
            QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                           "values (82, '         2', 'Gehalt', 'Brutto', 'G', 0, 5)"),
            QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                           "values (181, '         1', 'Fremd', 'Brutto', 'STD', 0, 6)"),
        };
        const char *const options[][2] = {
            {"ANFANGSDATUM", "Anfangsdatum"}, {"ENDDATUM", "Enddatum"},
            {"KOSTENSTELLE", "Kostenstelle"}, {"KOSTENTRAEGER", "Kostenträger"},
            {"LOHNART", "Lohnart"},           {"ARBEITSMENGE", "Arbeitsmenge"},
            {"ARBEITSSTUNDEN", "Arbeitsstunden"}, {"VERGUETUNG", "Vergütung"},
            {"UEBERSTUNDEN", "Überstunden"},  {"UEBERSTUNDENZUSCHLAG", "Überstundenzuschlag"},
        };
        int folge = 0;
        for (const auto &option : options) {
            ++folge;
            const int lohnart = qstrcmp(option[0], "LOHNART") == 0 ? 1 : 0;
            rows << QStringLiteral("insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, "
                                   "BREITE, UEBERNAHME, MANDANTID, IMPORTIERT) values (%1, '%2', %3, '%4', %5, 1, 60, "
                                   "%5, 5, 0)")
                        .arg(500 + folge)
                        .arg(QString::fromLatin1(option[0]))
                        .arg(folge)
                        .arg(QString::fromUtf8(option[1]))
                        .arg(lohnart);
        }
        Exec(rows);
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("72"));
        SetOwnWidths(false);
        main->ReloadErfassungsmaske();
    }

    // Whether the clerk set column widths of his own, as his registry keeps
    // it; without, the grid fits its columns, whatever a test before in this
    // process dragged. The columns take it at their next rebuild.
    static void SetOwnWidths(bool own)
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(GetFormRegistryKey(TCaptureGrid::staticMetaObject), true));
        if (own)
            registry.WriteBool(QStringLiteral("EigeneSpaltenbreiten"), true);
        else
            registry.DeleteValue(QStringLiteral("EigeneSpaltenbreiten"));
        registry.CloseKey();
    }

    // An employee of February 2014 in Client.
    static QString Person(qint64 id, const char *nummer, const char *name, const char *vorname, qint64 client)
    {
        return QStringLiteral("insert into KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID, AKTIV, "
                              "IMPORTIERT) values (%1, '%2', '%3', '%4', 72, %5, 1, 0)")
            .arg(id)
            .arg(QString::fromLatin1(nummer), QString::fromUtf8(name), QString::fromUtf8(vorname))
            .arg(client);
    }

    // Sets one option column of the current client's field and rebuilds the
    // frame.
    void SetOption(const char *feldname, const char *column, const QString &value)
    {
        Exec({QStringLiteral("update KVR_BEWOPT set %1 = %2 where FELDNAME = '%3' and MANDANTID = 5")
                  .arg(QString::fromLatin1(column), value, QString::fromLatin1(feldname))});
        frame()->ReloadErfassungsmaske();
    }

    TframeBewdat *frame() const { return main->frameBewdat; }
};
