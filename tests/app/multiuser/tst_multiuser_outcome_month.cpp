// What became of a month's save whose answer was lost is read from the
// server: a new month (Einfg in the month list) and a changed one (F2 on
// März 2014), both made Mai 2030 by keys in the form and taken over (F10)
// through a relay that loses the commit's answer (the commit went through)
// or cuts the connection before the commit reaches the server (it did not),
// while another workstation keeps the month as stored, makes it another
// month, or deletes it. The clerk's next F10, once the server can be
// reached, tells him which it was, keeps his choice where it is not stored,
// and writes nothing he has not confirmed after being told.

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

#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include <ostream>
#include <utility>

namespace {

enum TKind { NewMonth, ChangedMonth };
enum TBecame { Unchanged, ChangedMeanwhile, DeletedMeanwhile, NotStored };

struct TCase
{
    const char *name;
    TKind kind;
    TBecame became;
};

// Each a query that gives the number of months holding it.
QString MonthsAt(const char *month)
{
    return QStringLiteral("select count(*) from KVR_MONAT where ABRECHMONAT = '%1'").arg(QLatin1String(month));
}

class MonthSaveOutcomeTest : public MultiUser::ServerTest, public ::testing::WithParamInterface<TCase>
{
protected:
    ScriptedMsgDlg messages;
};

TEST_P(MonthSaveOutcomeTest, TheClerkIsToldWhatBecameOfAMonthWhoseAnswerWasLost)
{
    const TCase &c = GetParam();
    const QString stored = QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits gespeichert.");
    const QString deleted = QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht.");
    const bool committed = c.became != NotStored;
    const QString chosen = MonthsAt("2030-05-01");
    QString meanwhile;
    QStringList toldExpected;
    // Whether the form stays after the clerk was told, with his choice on
    // show, and what the server holds then.
    bool stays = false;
    QString holds = chosen;
    switch (c.became) {
    case Unchanged:
        toldExpected = {stored};
        break;
    case ChangedMeanwhile:
        meanwhile = QStringLiteral("update KVR_MONAT set ABRECHMONAT = '2031-06-01' where ABRECHMONAT = '2030-05-01'");
        toldExpected = {stored + QStringLiteral("\r\nEin anderer Arbeitsplatz hat ihn inzwischen geändert.")};
        stays = true;
        holds = MonthsAt("2031-06-01");
        break;
    case DeletedMeanwhile:
        meanwhile = QStringLiteral("delete from KVR_MONAT where ABRECHMONAT = '2030-05-01'");
        toldExpected = {deleted};
        stays = true;
        holds = QStringLiteral("select count(*) from RDB$DATABASE where not exists (select 1 from KVR_MONAT where "
                               "ABRECHMONAT = '2030-05-01')");
        break;
    case NotStored:
        break;
    }

    Exec({QStringLiteral("delete from KVR_MONAT where ID not in (71, 72)")});
    if (c.kind == ChangedMonth)
        Exec({QStringLiteral("insert into KVR_MONAT (ID, GEAENDERT, ABRECHMONAT) values "
                             "(73, '2020-01-02 03:04:05', '2014-03-01')")});
    const qint64 months = Value(QStringLiteral("select count(*) from KVR_MONAT"));
    LoopbackRelay relay(server->Port());
    ASSERT_NE(relay.Port(), 0);
    const auto workstation = NewWorkstation(QStringLiteral("clerk"), relay);
    const auto use = workstation->Use();

    QStringList lost;
    QStringList told;
    QString shown;
    QString heldAt;
    bool armed = false;
    bool formDriven = false;
    msgtest::RunModal<TFormQueryDialog>(
        [&] {
            workstation->Main().actAbrechnungsMonatAnlegen->trigger();
            return 0;
        },
        [&](TFormQueryDialog *window) {
            TDataSet *list = window->dsList->DataSource()->DataSet();
            QWidget *grid = window->dsList->DBGrid;
            // The form, once the list opens it.
            const auto drive = [&](TMasterDataDialog *form) {
                form->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(form));
                auto *month = form->findChild<QComboBox *>(QStringLiteral("cbMonat"));
                auto *year = form->findChild<QSpinBox *>(QStringLiteral("sedtJahr"));
                ASSERT_TRUE(month && year);
                const auto onShow = [&] { return month->currentText() + QLatin1Char(' ') + year->text(); };
                // Mai 2030: the month list from its top, then the year typed over.
                QTest::keyClick(form->windowHandle(), Qt::Key_Home);
                for (int i = 0; i < 4; ++i)
                    QTest::keyClick(form->windowHandle(), Qt::Key_Down);
                QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
                QTest::keyClick(form->windowHandle(), Qt::Key_A, Qt::ControlModifier);
                clerk::Type(QStringLiteral("2030"));
                ASSERT_EQ(onShow(), QStringLiteral("Mai 2030"));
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
                ASSERT_TRUE(form->isVisible()) << "the form stays with the clerk's choice";
                EXPECT_EQ(onShow(), QStringLiteral("Mai 2030"));
                EXPECT_EQ(Value(chosen), committed ? 1 : 0);
                if (!meanwhile.isEmpty())
                    Exec({meanwhile});

                clerk::Key(Qt::Key_F10);
                told = messages.TakeTexts();
                EXPECT_EQ(form->isVisible(), stays);
                EXPECT_EQ(Value(holds), 1);
                formDriven = true;
                if (!form->isVisible())
                    return;
                shown = onShow();
                heldAt = Value(chosen) == 0 ? QStringLiteral("nothing written")
                                            : QStringLiteral("written unconfirmed");
                // Saved again, after being told.
                clerk::Key(Qt::Key_F10);
                EXPECT_EQ(messages.TakeTexts(), QStringList());
                EXPECT_FALSE(form->isVisible());
            };
            if (c.kind == ChangedMonth) {
                // The list opens on the current month, Februar; März follows.
                clerk::Key(Qt::Key_Down, Qt::NoModifier, grid);
                ASSERT_EQ(list->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 73);
                msgtest::DriveNextModal<TMasterDataDialog>(drive);
                clerk::Key(Qt::Key_F2, Qt::NoModifier, grid);
            } else {
                msgtest::DriveNextModal<TMasterDataDialog>(drive);
                clerk::Key(Qt::Key_Insert, Qt::NoModifier, grid);
            }
            clerk::Key(Qt::Key_Escape, Qt::NoModifier, grid);
        });
    ASSERT_TRUE(formDriven);
    ASSERT_EQ(lost.size(), 1) << lost.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lost.first(), DbRefusalText(TDbRefusal::ConnectionLost));
    EXPECT_EQ(told, toldExpected);
    if (stays) {
        EXPECT_EQ(shown, QStringLiteral("Mai 2030")) << "the clerk's choice stays on show";
        EXPECT_EQ(heldAt, QStringLiteral("nothing written"));
    }
    // Stored once, in the end as the clerk chose it; a changed month under
    // its own key while it is there.
    EXPECT_EQ(Value(chosen), 1);
    EXPECT_EQ(Value(MonthsAt("2031-06-01")), 0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT")),
              c.kind == NewMonth ? months + 1 : months);
    if (c.kind == ChangedMonth && c.became != DeletedMeanwhile) {
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ID = 73 and ABRECHMONAT = '2030-05-01'")),
                  1);
    }
}

// The case's name where a failure shows its parameter.
void PrintTo(const TCase &c, std::ostream *os)
{
    *os << c.name;
}

const TCase Cases[] = {
    {"NewMonthUnchanged", NewMonth, Unchanged},
    {"NewMonthChangedByAnother", NewMonth, ChangedMeanwhile},
    {"NewMonthDeletedByAnother", NewMonth, DeletedMeanwhile},
    {"NewMonthNotStored", NewMonth, NotStored},
    {"ChangedMonthUnchanged", ChangedMonth, Unchanged},
    {"ChangedMonthChangedByAnother", ChangedMonth, ChangedMeanwhile},
    {"ChangedMonthDeletedByAnother", ChangedMonth, DeletedMeanwhile},
    {"ChangedMonthNotStored", ChangedMonth, NotStored},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, MonthSaveOutcomeTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase> &param) { return std::string(param.param.name); });

} // namespace
