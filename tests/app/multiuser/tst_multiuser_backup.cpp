// Backup and restore of the office's database on the server, from a
// workstation: the server's gbak does the work and gets the user and the
// password only through its environment; a restore waits until the clerk is
// alone in the database, and a backup restores into a new database on the
// server with every row.

#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/backupdialogs/tibbackupdlg.h"
#include "framework/db/backupdialogs/tibrestoredlg.h"
#include "framework/db/database/tqoribdb.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/framework/db/backupdialogs/tst_backupdialogs_helpers.h"
#include "tests/support/fixedtoday.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using MultiUser::Workstation;

const QString BackupFile = QStringLiteral("KVR_Datensicherung_2014-03-05.bak");
const QString ManyUsers = QStringLiteral("Es sind mehrere Benutzer in dieser Datenbank angemeldet.\r\rDie "
                                         "Datenrücksicherung kann nur erfolgen, wenn keine \rweiteren Benutzer in "
                                         "dieser Datenbank angemeldet sind.");

// What the office's database holds, table by table: rows and the sum of
// their IDs.
const char *const Tables[] = {"KVR_MANDANTEN", "KVR_MONAT",  "KVR_PERSONAL", "KVR_KST",
                              "KVR_KTR",       "KVR_LOHNART", "KVR_BEWOPT",  "KVR_BEWDAT",
                              "KVR_BENACHRICHTIGUNGEN", "VALUELIST"};

class OfficeBackupTest : public MultiUser::ServerTest
{
protected:
    void SetUp() override
    {
        MultiUser::ServerTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        tools = TestEnv::NewDir(QStringLiteral("tools"));
        // The installed gbak behind a wrapper that writes down how it was
        // started: its arguments and the credentials in its environment.
        const QString gbak = tools + QStringLiteral("/bin/gbak");
        TestEnv::WriteFile(gbak, QStringLiteral("#!/bin/sh\n"
                                                "{ echo \"USER=$ISC_USER\"; echo \"PASSWORD=$ISC_PASSWORD\"; "
                                                "for a in \"$@\"; do echo \"ARG=$a\"; done; echo END; } >> '%1'\n"
                                                "FIREBIRD=/usr exec /usr/bin/gbak \"$@\"\n")
                                     .arg(tools + QStringLiteral("/gbak.log"))
                                     .toUtf8());
        QFile::setPermissions(gbak, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, "
                             "LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG, "
                             "MANDANTID, IMPORTIERT) select 1000 + P.ID, P.ID, 72, '2014-02-01', '2014-02-28', 51, "
                             "81, 1, P.ID - 100, 12.5, 0, 0, 5, 0 from KVR_PERSONAL P where P.MANDANTID = 5"),
              QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                             "values (3000, 101, 72, 'Aufgabe', 'Urlaub vom 3. bis 7. März, Grüße')")});
    }

    // A workstation whose backups and restores run the wrapped gbak.
    std::unique_ptr<Workstation> ToolWorkstation(const QString &name) const
    {
        auto workstation = NewWorkstation(name);
        workstation->Module()->dbMandant->SetGbakPath(tools + QStringLiteral("/bin/gbak"));
        return workstation;
    }

    static QString Folder() { return GetProgramDataDir() + QStringLiteral("Sicherung/"); }

    static void Backup(Workstation &workstation)
    {
        msgtest::RunModal<TIBBackupDlg>(
            [&workstation] {
                workstation.Main().actDatensicherung->trigger();
                return 0;
            },
            [](TIBBackupDlg *dlg) { backuptest::PressF10(dlg); });
    }

    // The restore dialog with the backup file; Drive looks at the dialog
    // after OK and closes it when it stayed open.
    static void Restore(Workstation &workstation, const std::function<void(TIBRestoreDlg *)> &after)
    {
        msgtest::RunModal<TIBRestoreDlg>(
            [&workstation] {
                workstation.Main().actDatenruecksicherung->trigger();
                return 0;
            },
            [&after](TIBRestoreDlg *dlg) {
                dlg->EditName->setText(BackupFile);
                backuptest::PressF10(dlg);
                after(dlg);
            });
    }

    // Rows, their IDs and distinct rows of every table of the database Name.
    static QStringList Contents(const QString &name)
    {
        QStringList contents;
        DbTest::Session session(name, 3, server->ConnectParams());
        for (const char *table : Tables) {
            const QString t = QString::fromLatin1(table);
            const bool settings = t == QLatin1String("VALUELIST");
            contents << QStringLiteral("%1: %2 rows, IDs %3, %4 distinct")
                            .arg(t)
                            .arg(session.Int64(QStringLiteral("select count(*) from %1").arg(t)))
                            .arg(settings ? 0 : session.Int64(QStringLiteral("select sum(ID) from %1").arg(t)))
                            .arg(session.Int64(QStringLiteral("select count(distinct %1) from %2")
                                                   .arg(settings ? QStringLiteral("SECTION || IDENT || coalesce(DATA, '')")
                                                                 : QStringLiteral("ID"),
                                                        t)));
        }
        contents << QStringLiteral("note: %1").arg(session.Int64(QStringLiteral(
                        "select count(*) from KVR_BENACHRICHTIGUNGEN where NACHRICHT = 'Urlaub vom 3. bis 7. März, Grüße'")));
        return contents;
    }

    // Every start of gbak had the user and the password in its environment
    // and never on its command line; this process never had them. The
    // starts that only ask for gbak's version ("-z") connect nowhere.
    void ExpectCredentialsOnlyInTheEnvironment(int starts) const
    {
        const QString log = QString::fromUtf8(TestEnv::ReadFile(tools + QStringLiteral("/gbak.log")));
        int counted = 0;
        for (const QString &start : log.split(QStringLiteral("END\n"), Qt::SkipEmptyParts)) {
            const QStringList lines = start.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.contains(QStringLiteral("ARG=-z")))
                continue;
            ++counted;
            SCOPED_TRACE(lines.join(QLatin1Char(' ')).toStdString());
            EXPECT_TRUE(lines.contains(QStringLiteral("USER=") + DbTest::TestUser()));
            EXPECT_TRUE(lines.contains(QStringLiteral("PASSWORD=") + server->Password()));
            for (const QString &line : lines) {
                if (!line.startsWith(QLatin1String("ARG=")))
                    continue;
                EXPECT_FALSE(line.contains(server->Password()));
                EXPECT_FALSE(line.startsWith(QLatin1String("ARG=-pas"), Qt::CaseInsensitive));
                EXPECT_FALSE(line.startsWith(QLatin1String("ARG=-user"), Qt::CaseInsensitive));
            }
        }
        EXPECT_EQ(counted, starts) << log.toStdString();
        EXPECT_FALSE(qEnvironmentVariableIsSet("ISC_PASSWORD"));
        EXPECT_FALSE(qEnvironmentVariableIsSet("ISC_USER"));
    }

    QString tools;
    ScriptedMsgDlg messages;
};

TEST_F(OfficeBackupTest, ARestoreWaitsUntilTheClerkIsAloneAndThenBringsTheBackupBack)
{
    const FixedToday today(QDate(2014, 3, 5));
    const auto anna = ToolWorkstation(QStringLiteral("anna"));
    auto bernd = NewWorkstation(QStringLiteral("bernd"));
    const auto use = anna->Use();
    Backup(*anna);
    ASSERT_TRUE(QFileInfo::exists(Folder() + BackupFile)) << messages.Last().Text().toStdString();
    const QStringList backedUp = Contents(database);

    Exec({QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (73, '2014-03-01')"),
          QStringLiteral("delete from KVR_BEWDAT where PERSONALNUMMER = 101")});
    const QStringList changed = Contents(database);
    ASSERT_NE(changed, backedUp);
    messages.Clear();

    Restore(*anna, [](TIBRestoreDlg *dlg) {
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->btnUebernehmen->isEnabled());
        dlg->btnAbbrechen->click();
    });
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The other workstation's session is named after the reason.
    EXPECT_TRUE(messages.Last().Text().startsWith(ManyUsers + QStringLiteral("\r\rAngemeldet sind:\rBenutzer ")))
        << messages.Last().Text().toStdString();
    EXPECT_EQ(Contents(database), changed);
    EXPECT_TRUE(anna->Module()->dbMandant->Connected());
    {
        const auto useBernd = bernd->Use();
        EXPECT_TRUE(bernd->ChoosePerson(QStringLiteral("1002"))) << "Bernd works on";
        EXPECT_EQ(bernd->Rows().RecordCount(), 1);
    }

    // Once Bernd has ended his program, Anna is alone.
    bernd.reset();
    messages.Clear();
    Restore(*anna, [](TIBRestoreDlg *dlg) { EXPECT_FALSE(dlg->isVisible()); });
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Datenrücksicherung wurde ordnungsgemäß beendet."));
    EXPECT_EQ(Contents(database), backedUp);
    EXPECT_TRUE(anna->Module()->dbMandant->Connected());
    EXPECT_EQ(anna->Main().MandantID(), 5);
    // backup, its check, the check of the restore and the restore
    ExpectCredentialsOnlyInTheEnvironment(4);
}

TEST_F(OfficeBackupTest, ABackupFromAWorkstationRestoresIntoANewServerDatabaseWithEveryRow)
{
    const FixedToday today(QDate(2014, 3, 5));
    const auto anna = ToolWorkstation(QStringLiteral("anna"));
    {
        const auto use = anna->Use();
        Backup(*anna);
        ASSERT_TRUE(QFileInfo::exists(Folder() + BackupFile)) << messages.Last().Text().toStdString();
        EXPECT_TRUE(messages.Last().Text().startsWith(QStringLiteral("Die Datensicherung wurde ordnungsgemäß erstellt.")))
            << messages.Last().Text().toStdString();
    }

    // The restore the dialog runs, into a database the server does not have yet.
    const QString fresh =
        server->Address() + QLatin1Char(':') + TestEnv::NewDir(QStringLiteral("neu")) + QStringLiteral("/KVR_NEU.FB3");
    {
        const auto use = anna->Use();
        TQORIbDb target;
        target.SetDatabaseNumber(3);
        target.SetProgramm(TQORIbDb::ProgrammKolvarendaten);
        target.SetDatabaseName(fresh);
        target.SetParams(server->ConnectParams());
        target.SetGbakPath(tools + QStringLiteral("/bin/gbak"));
        QStringList log;
        ASSERT_TRUE(target.Restore(GetProgramDataDir() + QStringLiteral("Sicherung/") + BackupFile, rt_Default, 0,
                                   nullptr, QString(), true, 2, &log, QString()))
            << log.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(Contents(fresh), Contents(database));

    // A workstation whose settings name the new database works on it.
    Workstation carla(QStringLiteral("carla"), fresh, server->Password());
    ASSERT_TRUE(carla.Module()->dbMandant->Connected()) << carla.Module()->LastError().toStdString();
    EXPECT_EQ(carla.Main().labMandant->text(), QStringLiteral("Muster GmbH (5) - 12345 Musterstadt"));
    {
        const auto use = carla.Use();
        ASSERT_TRUE(carla.ChoosePerson(QStringLiteral("1020")));
        EXPECT_EQ(carla.Rows().RecordCount(), 1);
        EXPECT_EQ(carla.F("ARBEITSSTUNDEN")->AsFloat(), 20.0);
    }
    // backup, its check, the test restore and the restore
    ExpectCredentialsOnlyInTheEnvironment(4);
}

} // namespace
