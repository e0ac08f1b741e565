// The capture frame after "Datenrücksicherung...": rebuilt from the restored
// database, with its columns and the employee's rows as they were backed up.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "framework/db/backupdialogs/tibbackupdlg.h"
#include "framework/db/backupdialogs/tibrestoredlg.h"
#include "framework/db/database/tqoribdb.h"
#include "tests/framework/db/backupdialogs/tst_backupdialogs_helpers.h"
#include "tests/support/runmodal.h"

#include <QTest>

namespace {

// Runs a real backup and a real restore through the main window's actions while the frame shows an
// employee. RunModal gets one callable that triggers the action and one that works the dialog it
// opens; the file name that Backup returns is what Restore types. The restored count, the employee
// on show and one further save then tell whether the frame works on the restored data.
class RestoreTest : public RowsTest
{
protected:
    void SetUp() override
    {
        // The backup dialog treats a remote session differently.
        for (const char *name : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION"})
            qunsetenv(name);
        // The variables go first, because the base SetUp already shows the main window.
        RowsTest::SetUp();
    }

    // The proposed backup; its file name.
    QString Backup()
    {
        QString name;
        msgtest::RunModal<TIBBackupDlg>(
            [this] {
                main->actDatensicherung->trigger();
                return 0;
            },
            [&name](TIBBackupDlg *dlg) {
                // The edit holds the name without its extension, which is added so that Restore
                // can type the result as it is.
                name = dlg->edtBackupName->text() + QStringLiteral(".bak");
                backuptest::PressF10(dlg);
            });
        return name;
    }

    void Restore(const QString &fileName)
    {
        msgtest::RunModal<TIBRestoreDlg>(
            [this] {
                main->actDatenruecksicherung->trigger();
                return 0;
            },
            [&fileName](TIBRestoreDlg *dlg) {
                dlg->EditName->setFocus();
                QTest::keyClicks(dlg->EditName, fileName);
                backuptest::PressF10(dlg);
            });
    }
};

TEST_F(RestoreTest, TheFrameIsRebuiltFromTheRestoredDatabase)
{
    StoreRow(900, 51);
    ChoosePerson(QStringLiteral("1001"));
    ASSERT_EQ(Rows()->RecordCount(), 1);
    const QString backup = Backup();
    // Row 901 comes after the backup, so it has to vanish: a count of 2 below would mean that the
    // old database is still there.
    StoreRow(901, 52);
    messages.Clear();

    Restore(backup);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Datenrücksicherung wurde ordnungsgemäß beendet."));
    ASSERT_TRUE(dmDaten->dbMandant->Connected());
    EXPECT_EQ(StoredRows(), 1);
    EXPECT_EQ(frame()->GridColumns().size(), 11);
    EXPECT_NE(frame()->Editor(QStringLiteral("LOHNART")), nullptr);
    EXPECT_EQ(frame()->edtPersonalNr->text(), QStringLiteral("1001"));
    EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
    ASSERT_TRUE(Rows()->Active());
    EXPECT_EQ(Rows()->RecordCount(), 1);
    EXPECT_EQ(F("ID")->AsLargeInt(), 900);
    EXPECT_TRUE(frame()->panelEingabe->isEnabled());

    // Restored row 900 and this new one make the 2 counted below.
    frame()->actAnlegen->trigger();
    FillRow();
    frame()->actSpeichern->trigger();
    EXPECT_EQ(StoredRows(QStringLiteral("MANDANTID = 5 and AMONAT = 72 and PERSONALNUMMER = 101")), 2);
}

} // namespace
