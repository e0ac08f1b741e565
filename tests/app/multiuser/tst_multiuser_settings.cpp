// Two workstations of two clerks, each with its own home and settings file,
// on one database of the server: the current client and month are settings
// of the database, so what one clerk chooses is what the other one works
// with from his next reload on (his window keeps its copy until then).

#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "platform/vcl/tdataset.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QAction>
#include <QLineEdit>
#include <QLabel>

#include <functional>

namespace {

using MultiUser::Workstation;

const QString Client5 = QStringLiteral("Muster GmbH (5) - 12345 Musterstadt");
const QString Client6 = QStringLiteral("Andere KG (6)");
const QString February = QStringLiteral("Abr.-Monat: Februar 2014");
const QString January = QStringLiteral("Abr.-Monat: Januar 2014");

class OfficeSettingsTest : public MultiUser::ServerTest
{
protected:
    // Runs a main-window action that shows a list and takes the row with ID
    // over, as Enter in the list does.
    static void TakeOver(QAction *action, qint64 id)
    {
        msgtest::RunModal<TFormQueryDialog>(
            [action] {
                action->trigger();
                return 0;
            },
            [id](TFormQueryDialog *window) {
                ASSERT_TRUE(window->dsList->DataSource()->DataSet()->Locate(QStringLiteral("ID"), id));
                ListTest::Key(window->dsList->DBGrid, Qt::Key_Return);
            });
    }

    static void ExpectShows(const Workstation &workstation, qint64 client, const QString &clientText, qint64 month,
                            const QString &monthText)
    {
        EXPECT_EQ(workstation.Main().MandantID(), client);
        EXPECT_EQ(workstation.Main().labMandant->text(), clientText);
        EXPECT_EQ(workstation.Main().AbrMonatID(), month);
        EXPECT_EQ(workstation.Main().labAbrMonat->text(), monthText);
    }

    // The capture columns the frame shows (the wage column left out).
    static int CaptureColumns(const Workstation &workstation)
    {
        return int(workstation.Frame().GridColumns().size()) - 1;
    }

    ScriptedMsgDlg messages;
};

TEST_F(OfficeSettingsTest, AClientAndMonthChosenOnOneWorkstationReachTheOtherAtItsNextReload)
{
    const auto anna = NewWorkstation(QStringLiteral("anna"));
    const auto bernd = NewWorkstation(QStringLiteral("bernd"));
    ASSERT_TRUE(anna->Module()->dbMandant->Connected()) << anna->Module()->LastError().toStdString();
    ASSERT_TRUE(bernd->Module()->dbMandant->Connected()) << bernd->Module()->LastError().toStdString();
    ExpectShows(*anna, 5, Client5, 72, February);
    ExpectShows(*bernd, 5, Client5, 72, February);
    EXPECT_EQ(CaptureColumns(*bernd), 10);

    {
        const auto use = anna->Use();
        TakeOver(anna->Main().actMandantWechseln, 6);
        TakeOver(anna->Main().actAbrechnungsMonatAnlegen, 71);
    }
    ExpectShows(*anna, 6, Client6, 71, January);
    EXPECT_EQ(CaptureColumns(*anna), 5);

    // Bernd's window keeps what it read at its start.
    ExpectShows(*bernd, 5, Client5, 72, February);
    EXPECT_EQ(CaptureColumns(*bernd), 10);

    {
        const auto use = bernd->Use();
        bernd->Main().ReloadErfassungsmaske();
    }
    ExpectShows(*bernd, 6, Client6, 71, January);
    EXPECT_EQ(CaptureColumns(*bernd), 5);
    EXPECT_EQ(bernd->Frame().ColumnsClientID, 6);
    EXPECT_TRUE(messages.Messages().empty());
}

// The employee pick and "Personal erfassen..." read the current client and
// month afresh: what Anna chose meanwhile is what Bernd's whole window then
// shows, status bar, capture columns and rows alike.
TEST_F(OfficeSettingsTest, ReadingTheClientAfreshBringsTheWholeWindowToIt)
{
    const auto anna = NewWorkstation(QStringLiteral("anna"));
    const auto bernd = NewWorkstation(QStringLiteral("bernd"));
    struct Case
    {
        const char *name;
        std::function<void()> read;  // Bernd's step that reads the client afresh
    };
    const Case cases[] = {
        {"the employee pick",
         [&] {
             bool driven = false;
             msgtest::DriveNextModal<TFormQueryDialog>(
                 [](TFormQueryDialog *window) {
                     ASSERT_TRUE(window->dsList->DataSource()->DataSet()->Locate(QStringLiteral("PERSONALNR"),
                                                                                 QStringLiteral("1001")));
                     EXPECT_EQ(window->dsList->DataSource()->DataSet()->FieldByName(QStringLiteral("NAME"))->AsString(),
                               QStringLiteral("Fremd"));
                     ListTest::Key(window->dsList->DBGrid, Qt::Key_Return);
                 },
                 &driven);
             bernd->Frame().edtPersonalNrButtonClick();
             EXPECT_TRUE(driven);
             EXPECT_EQ(bernd->Frame().edtPersonalName->text(), QStringLiteral("Fremd, Franz"));
         }},
        {"Personal erfassen...",
         [&] {
             msgtest::RunModal<TFormQueryDialog>(
                 [&] {
                     bernd->Main().actPersonalErfassen->trigger();
                     return 0;
                 },
                 [](TFormQueryDialog *window) {
                     EXPECT_EQ(window->dsList->DataSource()->DataSet()->FieldByName(QStringLiteral("ID"))->AsLargeInt(),
                               201);
                     ListTest::Key(window->dsList->DBGrid, Qt::Key_Escape);
                 });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (Workstation *workstation : {anna.get(), bernd.get()}) {
            const auto use = workstation->Use();
            TakeOver(workstation->Main().actMandantWechseln, 5);
        }
        {
            const auto use = anna->Use();
            TakeOver(anna->Main().actMandantWechseln, 6);
        }
        ExpectShows(*bernd, 5, Client5, 72, February);
        {
            const auto use = bernd->Use();
            c.read();
        }
        ExpectShows(*bernd, 6, Client6, 72, February);
        EXPECT_EQ(bernd->Frame().ColumnsClientID, 6);
        EXPECT_EQ(CaptureColumns(*bernd), 5);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
