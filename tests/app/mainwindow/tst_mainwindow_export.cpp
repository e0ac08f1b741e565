// The export from the main window on a real client database: client 1 with
// thirteen accounting months from March 2013 to March 2014 (the current
// one), employee 4711 with a movement row in February 2014 and 4712 in
// March. The month dialog, the file dialog (answered by the test), the file
// written and the export month kept in the settings.

#include "app/export/tfrmexport_monat.h"
#include "app/mainwindow/tfrmmain.h"
#include "exchange/xml/texchangereader.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/forms/qorfiledialogs.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/framework/db/backupdialogs/tst_backupdialogs_helpers.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using backuptest::PressF10;
using msgtest::DriveNextModal;

const QString Erfolg = QStringLiteral("Daten erfolgreich Exportiert!");
// These IDs follow from the loop in SetUp, 100 + i counted from March 2013: i = 11 gives 111 for
// February 2014, i = 12 gives 112 for March. Moving the start month or the base number shifts
// both.
constexpr qint64 Februar2014 = 111;
constexpr qint64 Maerz2014 = 112;

// Runs the export with two dialogs in a row. RunExport drives the month dialog, and the handler
// set by AnswerFileDialog replies to the file dialog after it, so a test calls AnswerFileDialog
// first. What came out is read back from the XML file, the recorded requests, the messages and the
// stored export month.
class MainWindowExportTest : public ClientDatabaseTest
{
protected:
    void SetUp() override
    {
        ClientDatabaseTest::SetUp();
        QStringList statements = {QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, BETRIEBSNUMMER) "
                                                 "values (1, 1, 'Lohnbüro Eins', '12345678')")};
        // Thirteen months are two more than the month dialog lists, so its limit shows up in the
        // first test.
        for (int i = 0; i < 13; ++i)
            statements << QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (%1, '%2')")
                              .arg(100 + i)
                              .arg(QDate(2013, 3, 1).addMonths(i).toString(Qt::ISODate));
        // The two employees hang on different months, so the personnel number in the file tells
        // which month was exported: 4711 for February, 4712 for March. Rows are added after those
        // whose IDs they use.
        statements << QStringLiteral("insert into KVR_PERSONAL (ID, PERSONALNR, NAME, ABRMONAT, MANDANTID) "
                                     "values (201, '4711', 'Muster', %1, 1)")
                          .arg(Februar2014)
                   << QStringLiteral("insert into KVR_PERSONAL (ID, PERSONALNR, NAME, ABRMONAT, MANDANTID) "
                                     "values (202, '4712', 'Beispiel', %1, 1)")
                          .arg(Maerz2014)
                   << QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, VERGUETUNG, MANDANTID) "
                                     "values (301, 201, %1, 100, 1)")
                          .arg(Februar2014);
        Exec(statements);
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("1"));
        // The current month is March while the tests export February, so a file for the current
        // month instead of the chosen one would be noticed.
        WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString::number(Maerz2014));
        folder = TestEnv::NewDir(QStringLiteral("export"));
        frm = std::make_unique<TfrmMain>();
        ASSERT_TRUE(frm->IsMandantSelected());
    }

    void TearDown() override
    {
        // The handlers hold a pointer to this fixture, so they must be gone before it is
        // destroyed.
        SetFileDialogHandlers({});
        frm.reset();
        ClientDatabaseTest::TearDown();
    }

    // The file dialog answers Answer (after running Meanwhile); every
    // request is kept.
    void AnswerFileDialog(const QString &answer, const std::function<void()> &meanwhile = {})
    {
        // Answer and meanwhile are captured by copy because the handler is called long after this
        // method has returned. The request is recorded first, so it is kept whatever meanwhile
        // does.
        const TFileDialogHandler handler = [this, answer, meanwhile](const TFileDialogRequest &request) {
            requests.push_back(request);
            if (meanwhile)
                meanwhile();
            return answer;
        };
        // The same handler takes all three places, so the test need not know which kind of file
        // dialog the export opens.
        SetFileDialogHandlers({handler, handler, handler});
    }

    // Runs Start (the action or a click that triggers it); Drive works the
    // month dialog.
    void RunExport(const std::function<void(TfrmExport_Monat *)> &drive,
                   const std::function<void()> &start = {})
    {
        bool driven = false;
        // Has to be set up before the start, because the action does not return while the dialog
        // is open. The flag catches an export that opens no month dialog, where the checks in
        // drive would silently never run.
        DriveNextModal<TfrmExport_Monat>(drive, &driven);
        if (start)
            start();
        else
            frm->actExport->trigger();
        EXPECT_TRUE(driven);
    }

    // Down and F10: the second newest month.
    static void TakeSecondNewest(TfrmExport_Monat *dlg)
    {
        // Relies on the newest month being preselected: one step down goes from index 0, March, to
        // index 1, February.
        QTest::keyClick(dlg->cbAbrMonat, Qt::Key_Down);
        EXPECT_EQ(dlg->cbAbrMonat->currentText(), QStringLiteral("Februar 2014"));
        PressF10(dlg);
    }

    QString ExpMonat() const { return frm->ReadEinstellung(QStringLiteral("EINSTELLUNG"), QStringLiteral("EXPMONAT")); }

    // Keeps the order of the file and skips records of other kinds; a file without employees gives
    // an empty list.
    static QStringList Personalnummern(const TExchangeFile &file)
    {
        QStringList numbers;
        for (const TExchangeRecord &record : file.Records) {
            if (record.Kind == QLatin1String("Personal"))
                numbers << record.Field(QStringLiteral("Personalnummer"));
        }
        return numbers;
    }

    // Has no trailing slash, so the answers add their own.
    QString folder;
    std::vector<TFileDialogRequest> requests;
    ScriptedMsgDlg messages;
    std::unique_ptr<TfrmMain> frm;
};

TEST_F(MainWindowExportTest, TheChosenMonthGoesIntoTheFileAndIsKept)
{
    // Given without an extension on purpose: the file is read back below as Februar.xml, so the
    // export has to append it.
    AnswerFileDialog(folder + QStringLiteral("/Februar"));
    RunExport([](TfrmExport_Monat *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Abrechnungsmonat"));
        EXPECT_EQ(dlg->GroupBox1->title(), QStringLiteral("Monat"));
        EXPECT_EQ(dlg->cbAbrMonat->width(), 205);
        EXPECT_FALSE(dlg->cbAbrMonat->isEditable());
        QStringList entries;
        for (int i = 0; i < dlg->cbAbrMonat->count(); ++i)
            entries << dlg->cbAbrMonat->itemText(i);
        // Newest first and eleven entries long: of the thirteen months, March and April 2013 are
        // left out.
        EXPECT_EQ(entries, (QStringList{QStringLiteral("März 2014"), QStringLiteral("Februar 2014"),
                                        QStringLiteral("Januar 2014"), QStringLiteral("Dezember 2013"),
                                        QStringLiteral("November 2013"), QStringLiteral("Oktober 2013"),
                                        QStringLiteral("September 2013"), QStringLiteral("August 2013"),
                                        QStringLiteral("Juli 2013"), QStringLiteral("Juni 2013"),
                                        QStringLiteral("Mai 2013")}));
        EXPECT_EQ(dlg->cbAbrMonat->itemData(1).toDate(), QDate(2014, 2, 1));
        EXPECT_EQ(dlg->cbAbrMonat->currentIndex(), 0) << "the newest is chosen";
        EXPECT_TRUE(dlg->btnUebernehmen->isEnabled());
        TakeSecondNewest(dlg);
        // Read after F10, when the dialog has taken the choice over; the ID is 111, the row of
        // February.
        EXPECT_EQ(dlg->Monat(), 2);
        EXPECT_EQ(dlg->Jahr(), 2014);
        EXPECT_EQ(dlg->MonatID(), Februar2014);
    });

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().Title, QStringLiteral("Exportieren"));
    EXPECT_EQ(requests.front().Filter, QStringLiteral("XML-Datei (*.xml)"));
    const TExchangeFile file = ReadExchangeFile(folder + QStringLiteral("/Februar.xml"));
    EXPECT_EQ(file.Attribute(QStringLiteral("Jahr")), QStringLiteral("2014"));
    EXPECT_EQ(file.Attribute(QStringLiteral("Monat")), QStringLiteral("2"));
    EXPECT_EQ(file.Attribute(QStringLiteral("BetriebsNummer")), QStringLiteral("12345678"));
    EXPECT_EQ(Personalnummern(file), QStringList{QStringLiteral("4711")});
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), Erfolg);
    // The setting starts at 0, so 111 was written by this export.
    EXPECT_EQ(ExpMonat(), QString::number(Februar2014));
    EXPECT_TRUE(frm->actExport->isEnabled()) << "the long operation has ended";
}

TEST_F(MainWindowExportTest, AnotherWorkstationWritingTheExportMonthChangesNothing)
{
    // The callback runs while the file dialog is waiting for its answer, that is, after the month
    // was stored and before the file is written.
    AnswerFileDialog(folder + QStringLiteral("/Februar.xml"), [this] {
        // The month is taken over and stored; before the export runs,
        // another connection stores another one.
        EXPECT_EQ(ExpMonat(), QString::number(Februar2014));
        // The row's section is KVREINSTELLUNG, while ExpMonat asks for EINSTELLUNG. The check
        // after the update shows that both mean the same value and that the window reads the new
        // one.
        DbTest::Exec(dbPath, QStringLiteral("update VALUELIST set DATA = '%1' where SECTION = 'KVREINSTELLUNG' "
                                            "and IDENT = 'EXPMONAT'")
                                 .arg(Maerz2014));
        EXPECT_EQ(ExpMonat(), QString::number(Maerz2014));
    });
    RunExport(TakeSecondNewest);
    const TExchangeFile file = ReadExchangeFile(folder + QStringLiteral("/Februar.xml"));
    // An export that read the setting again would now write month 3 with employee 4712. February
    // in the file shows that the choice from the dialog is used.
    EXPECT_EQ(file.Attribute(QStringLiteral("Monat")), QStringLiteral("2"));
    EXPECT_EQ(Personalnummern(file), QStringList{QStringLiteral("4711")});
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Last().Text(), Erfolg);
}

TEST_F(MainWindowExportTest, CancellingTheFileDialogKeepsTheMonthAndWritesNothing)
{
    // An empty file name stands for a cancelled dialog.
    AnswerFileDialog(QString());
    RunExport(TakeSecondNewest);
    EXPECT_EQ(requests.size(), 1u);
    // The month is stored before the file is asked for, so cancelling here does not take it back.
    EXPECT_EQ(ExpMonat(), QString::number(Februar2014));
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(MainWindowExportTest, CancellingTheMonthAsksForNoFile)
{
    // No request is expected, but with the handler in place an unexpected one would be recorded
    // instead of opening a real dialog.
    AnswerFileDialog(folder + QStringLiteral("/Export.xml"));
    RunExport([](TfrmExport_Monat *dlg) {
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        QTest::keyClick(dlg->cbAbrMonat, Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_TRUE(requests.empty());
    // Cancelling one step earlier than in the test before leaves the setting untouched.
    EXPECT_EQ(ExpMonat(), QStringLiteral("0")) << "the seed";
}

TEST_F(MainWindowExportTest, WithoutAnyMonthOnlyCancelIsLeft)
{
    // Deletes in the reverse order of the inserts, so no row loses the one it refers to. The
    // window is already open, and the empty list shows that the months are read only afterwards.
    Exec({QStringLiteral("delete from KVR_BEWDAT"), QStringLiteral("delete from KVR_PERSONAL"),
          QStringLiteral("delete from KVR_MONAT")});
    AnswerFileDialog(folder + QStringLiteral("/Export.xml"));
    RunExport([](TfrmExport_Monat *dlg) {
        EXPECT_EQ(dlg->cbAbrMonat->count(), 0);
        EXPECT_FALSE(dlg->btnUebernehmen->isEnabled());
        // With the button disabled F10 must not close the dialog, so the cancel click is needed to
        // end it.
        PressF10(dlg);
        EXPECT_TRUE(dlg->isVisible()) << "F10 takes nothing over";
        dlg->btnAbbrechen->click();
    });
    EXPECT_TRUE(requests.empty());
}

TEST_F(MainWindowExportTest, AFailureReachesTheStandardErrorBox)
{
    // The subfolder "fehlt" is never made, so the file cannot be created.
    AnswerFileDialog(folder + QStringLiteral("/fehlt/Export.xml"));
    // A real click on the toolbar button sends the failure through Qt's event handling, as in
    // normal use. widgetForAction gives null when the action is not on that toolbar.
    auto *button = qobject_cast<QToolButton *>(frm->Bewegdaten->widgetForAction(frm->actExport));
    ASSERT_NE(button, nullptr);
    RunExport(TakeSecondNewest, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The reason after the colon is left open; only the path and the fixed text are compared.
    EXPECT_TRUE(messages.Last().Text().startsWith(
        QStringLiteral("Die Datei \"%1/fehlt/Export.xml\" konnte nicht geschrieben werden: ").arg(folder)))
        << messages.Last().Text().toStdString();
    EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miError);
    EXPECT_TRUE(frm->actExport->isEnabled()) << "the long operation has ended";
}

TEST_F(MainWindowExportTest, WithoutAClientTheExportIsDisabledAndRefused)
{
    WriteEinstellung(QStringLiteral("MANDANT"), QString());
    // The window keeps its client until it reads the emptied setting again.
    frm->LoadMandant();
    EXPECT_FALSE(frm->actExport->isEnabled());
    // Called directly, past the disabled action, to show that the method itself refuses without a
    // client.
    frm->actExportExecute();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Bitte wählen Sie zuerst einen Mandanten aus"));
}

} // namespace
