// What became of a master-data save whose answer was lost, in each dialog
// that saves its row: F2 on a record in the list the menu opens, a text
// typed over, F10 through a relay that loses the commit's answer (the
// commit went through) or cuts the connection before the commit reaches
// the server (it did not); meanwhile another workstation keeps the record,
// changes the same field, or deletes it. The next F10, once the server can
// be reached, tells the clerk which it was; his value stays on show where
// it is not stored, and only what he saves after being told is written.

#include "app/masterdata/tmasterdatadialog.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/messages/dbrefusal.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/clerkinput.h"
#include "tests/support/loopbackrelay.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QLineEdit>
#include <QTest>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using MultiUser::Workstation;

enum TBecame { Unchanged, ChangedMeanwhile, DeletedMeanwhile, NotStored };

struct TDialog
{
    const char *name;
    QAction *TfrmMain::*action;
    const char *table;
    qint64 id;
    const char *edit;
    const char *column;
    // What the record needs for the dialog's checks to let it be saved.
    QStringList prepare;
};

struct TCase
{
    TDialog dialog;
    TBecame became;
};

const QString Typed = QStringLiteral("Neuer Name");
const QString Others = QStringLiteral("Anderer Name");

const TDialog Dialogs[] = {
    {"Client", &TfrmMain::actMandantWechseln, "KVR_MANDANTEN", 5, "edtName", "NAME",
     {QStringLiteral("update KVR_MANDANTEN set BETRIEBSNUMMER = '12345676' where ID = 5")}},
    {"Employee", &TfrmMain::actPersonalErfassen, "KVR_PERSONAL", 101, "edtName", "NAME",
     {QStringLiteral("update KVR_PERSONAL set NATIONALITAET = '000', STRASSE = 'Hauptstraße', HAUSNUMMER = '1', "
                     "LAND = 'Deutschland', PLZ = '54290', ORT = 'Trier', GEBDATUM = '1939-08-17', "
                     "VERSICHERUNGSNUMMER = '65170839J003', STEUERID = '86095742719', EINTRITT = '2014-02-01', "
                     "ANREDE = 'Herr', GESCHLECHT = 'männlich' where ID = 101")}},
    {"WageType", &TfrmMain::actLohnartErfassen, "KVR_LOHNART", 81, "edtBezeichnung", "BEZEICHNUNG", {}},
    {"CostCentre", &TfrmMain::actKostenstellenErfassen, "KVR_KST", 51, "edtBezeichnung", "BEZEICHNUNG", {}},
    {"CostUnit", &TfrmMain::actKostentraegerErfassen, "KVR_KTR", 61, "edtBezeichnung", "BEZEICHNUNG", {}},
    {"Place", &TfrmMain::actOrtErfassen, "ORTE", 31, "edtOrtsname", "ORTSNAME",
     {QStringLiteral("insert into ORTE (ID, LAND, PLZ, ORTSNAME) values (31, 'D', '54290', 'Trier')")}},
};

std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    for (const TDialog &dialog : Dialogs) {
        for (const TBecame became : {Unchanged, ChangedMeanwhile, DeletedMeanwhile, NotStored}) {
            // The client is what every other record belongs to; no other
            // workstation deletes it under a clerk.
            if (became == DeletedMeanwhile && QLatin1String(dialog.table) == QLatin1String("KVR_MANDANTEN"))
                continue;
            cases.push_back({dialog, became});
        }
    }
    return cases;
}

class MasterDataSaveOutcomeTest : public MultiUser::ServerTest, public ::testing::WithParamInterface<TCase>
{
protected:
    ScriptedMsgDlg messages;
};

TEST_P(MasterDataSaveOutcomeTest, TheClerkIsToldWhatBecameOfASaveWhoseAnswerWasLost)
{
    const TCase &c = GetParam();
    const TDialog &d = c.dialog;
    const QString table = QString::fromLatin1(d.table);
    const QString column = QString::fromLatin1(d.column);
    const QString stored = QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits gespeichert.");
    const bool committed = c.became != NotStored;
    // Records holding Text in the column: the one saved (Own) or any.
    const auto holding = [&](const QString &text, bool own) {
        return Value(QStringLiteral("select count(*) from %1 where %2 = '%3'%4")
                         .arg(table, column, text, own ? QStringLiteral(" and ID = %1").arg(d.id) : QString()));
    };
    QString meanwhile;
    QStringList toldExpected;
    bool stays = false;
    switch (c.became) {
    case Unchanged:
        toldExpected = {stored};
        break;
    case ChangedMeanwhile:
        meanwhile = QStringLiteral("update %1 set %2 = '%3' where ID = %4").arg(table, column, Others).arg(d.id);
        toldExpected = {stored + QStringLiteral("\r\nEin anderer Arbeitsplatz hat ihn inzwischen geändert.")};
        stays = true;
        break;
    case DeletedMeanwhile:
        meanwhile = QStringLiteral("delete from %1 where ID = %2").arg(table).arg(d.id);
        toldExpected = {QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht.")};
        stays = true;
        break;
    case NotStored:
        break;
    }

    // Nothing of the capture refers to the records.
    Exec({QStringLiteral("delete from KVR_BEWDAT"), QStringLiteral("delete from KVR_BENACHRICHTIGUNGEN")});
    if (!d.prepare.isEmpty())
        Exec(d.prepare);
    LoopbackRelay relay(server->Port());
    ASSERT_NE(relay.Port(), 0);
    const auto workstation = NewWorkstation(QStringLiteral("clerk"), relay);
    const auto use = workstation->Use();

    QStringList lost;
    QStringList told;
    QString shown;
    qint64 heldOwn = -1;
    bool formDriven = false;
    msgtest::RunModal<TFormQueryDialog>(
        [&] {
            (workstation->Main().*d.action)->trigger();
            return 0;
        },
        [&](TFormQueryDialog *window) {
            TDataSet *list = window->dsList->DataSource()->DataSet();
            ASSERT_TRUE(list->Locate(QStringLiteral("ID"), d.id));
            msgtest::DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
                form->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(form));
                auto *edit = form->findChild<QLineEdit *>(QLatin1String(d.edit));
                ASSERT_TRUE(edit);
                QTest::mouseClick(edit, Qt::LeftButton);
                clerk::Key(Qt::Key_Home);
                clerk::Key(Qt::Key_End, Qt::ShiftModifier);
                clerk::Type(Typed);
                ASSERT_EQ(edit->text(), Typed);
                bool armed = false;
                {
                    // The commit's answer lost, or the connection cut before the commit.
                    const MultiUser::TAtCommit atCommit(form->Transaction(), [&] {
                        if (committed)
                            relay.LoseNextAnswer();
                        else
                            relay.CutAtFirstBurstOver(0, [] {});
                    });
                    clerk::Key(Qt::Key_F10);
                    armed = atCommit.Done;
                }
                ASSERT_TRUE(armed);
                EXPECT_TRUE(relay.Failed());
                lost = messages.TakeTexts();
                ASSERT_TRUE(form->isVisible());
                EXPECT_EQ(edit->text(), Typed);
                EXPECT_EQ(holding(Typed, true), committed ? 1 : 0);
                if (!meanwhile.isEmpty())
                    Exec({meanwhile});

                clerk::Key(Qt::Key_F10);
                told = messages.TakeTexts();
                formDriven = true;
                EXPECT_EQ(form->isVisible(), stays);
                if (!form->isVisible())
                    return;
                shown = edit->text();
                heldOwn = holding(Typed, false);
                // Saved again, after being told.
                clerk::Key(Qt::Key_F10);
                EXPECT_EQ(messages.TakeTexts(), QStringList());
                EXPECT_FALSE(form->isVisible());
            });
            clerk::Key(Qt::Key_F2, Qt::NoModifier, window->dsList->DBGrid);
            clerk::Key(Qt::Key_Escape, Qt::NoModifier, window->dsList->DBGrid);
        });
    ASSERT_TRUE(formDriven);
    ASSERT_EQ(lost.size(), 1) << lost.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lost.first(), DbRefusalText(TDbRefusal::ConnectionLost));
    EXPECT_EQ(told, toldExpected);
    if (stays) {
        EXPECT_EQ(shown, Typed) << "the clerk's value stays on show";
        EXPECT_EQ(heldOwn, 0) << "nothing written before he saved again";
    }
    // Stored once, as he typed it: over the other's value once he was told,
    // as a new record when the other deleted his.
    EXPECT_EQ(holding(Typed, false), 1);
    EXPECT_EQ(holding(Typed, true), c.became == DeletedMeanwhile ? 0 : 1);
    EXPECT_EQ(holding(Others, false), 0);
}

std::string Named(const TCase &c)
{
    static const char *const outcomes[] = {"Unchanged", "ChangedByAnother", "DeletedByAnother", "NotStored"};
    return std::string(c.dialog.name) + outcomes[c.became];
}

std::string CaseName(const ::testing::TestParamInfo<TCase> &info)
{
    return Named(info.param);
}

// The case's name where a failure shows its parameter.
void PrintTo(const TCase &c, std::ostream *os)
{
    *os << Named(c);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, MasterDataSaveOutcomeTest, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
