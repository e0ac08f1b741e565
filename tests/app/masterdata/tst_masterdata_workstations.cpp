// The master-data dialogs of a workstation on the office's server, while
// another workstation changes the same records: a save that changed no
// value sends nothing to the server; the month dialog writes only a month
// its clerk changed, and that only over the month its form showed; a save
// whose commit got no answer is told by what the server says became of it.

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

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

namespace {

using MultiUser::Workstation;

const QString Deleted = QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht.");

class MasterDataWorkstationTest : public MultiUser::ServerTest
{
protected:
    // What the server holds of a record: the number of the transaction
    // that wrote it last, 0 when it is gone.
    qint64 Version(const QString &table, qint64 id) const
    {
        return Value(QStringLiteral("select coalesce(max(RDB$RECORD_VERSION), 0) from %1 where ID = %2")
                         .arg(table)
                         .arg(id));
    }

    static void Activate(QWidget *window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Opens the list of a main-window action as its menu item does; Drive
    // works the list.
    static void RunList(QAction *action, const std::function<void(TFormQueryDialog *)> &drive)
    {
        msgtest::RunModal<TFormQueryDialog>(
            [action] {
                action->trigger();
                return 0;
            },
            drive);
    }

    ScriptedMsgDlg messages;
};

// Each dialog, on a record another workstation saved last: F2, a value
// typed and typed back (or nothing typed), F10. The form closes without a
// word, not one request reaches the server, and the record is as the other
// workstation wrote it (its version and change time).
TEST_F(MasterDataWorkstationTest, ASaveThatChangedNoValueSendsNothing)
{
    struct Dialog
    {
        const char *name;
        const char *table;
        qint64 id;
        // The edit typed into and typed back; none for the month, whose
        // year goes up and down again.
        const char *edit;
        bool changeTime;
        // Whether "Übernehmen" takes an untouched record (the templates'
        // stays disabled until something is typed).
        bool takesUntouched;
        // Opens the list as the program does.
        std::function<void(Workstation &, const std::function<void(TFormQueryDialog *)> &)> open;
    };
    const auto menu = [](QAction *TfrmMain::*action) {
        return [action](Workstation &workstation, const std::function<void(TFormQueryDialog *)> &drive) {
            RunList(workstation.Main().*action, drive);
        };
    };
    const Dialog dialogs[] = {
        {"client", "KVR_MANDANTEN", 5, "edtName", true, true, menu(&TfrmMain::actMandantWechseln)},
        {"month", "KVR_MONAT", 72, nullptr, true, true, menu(&TfrmMain::actAbrechnungsMonatAnlegen)},
        {"employee", "KVR_PERSONAL", 101, "edtName", true, true, menu(&TfrmMain::actPersonalErfassen)},
        {"wage type", "KVR_LOHNART", 81, "edtBezeichnung", true, true, menu(&TfrmMain::actLohnartErfassen)},
        {"cost centre", "KVR_KST", 51, "edtBezeichnung", true, true, menu(&TfrmMain::actKostenstellenErfassen)},
        {"cost unit", "KVR_KTR", 61, "edtBezeichnung", true, true, menu(&TfrmMain::actKostentraegerErfassen)},
        {"place", "ORTE", 31, "edtOrtsname", true, true, menu(&TfrmMain::actOrtErfassen)},
        {"template", "VORLAGEN", -1, "edtBezeichnung", false, false,
         [](Workstation &workstation, const std::function<void(TFormQueryDialog *)> &drive) {
             EXPECT_TRUE(workstation.ChoosePerson(QStringLiteral("1001")));
             RunList(workstation.Frame().actVorlage, drive);
         }},
    };
    Exec({QStringLiteral("insert into ORTE (ID, LAND, PLZ, ORTSNAME) values (31, 'D', '54290', 'Trier')"),
          QStringLiteral("update KVR_PERSONAL set ANREDE = 'Herr', GESCHLECHT = 'männlich' where ID = 101"),
          QStringLiteral("update KVR_MANDANTEN set BETRIEBSNUMMER = '12345676' where ID = 5")});
    LoopbackRelay relay(server->Port());
    ASSERT_NE(relay.Port(), 0);
    const auto workstation = NewWorkstation(QStringLiteral("clerk"), relay);
    const auto use = workstation->Use();
    for (const Dialog &dialog : dialogs) {
        for (const bool typedBack : {true, false}) {
            if (!typedBack && !dialog.takesUntouched)
                continue;
            SCOPED_TRACE(std::string(dialog.name) + (typedBack ? ", typed back" : ", untouched"));
            const QString table = QString::fromLatin1(dialog.table);
            // The other workstation's save of the record, the last one.
            Exec({dialog.changeTime ? QStringLiteral("update %1 set GEAENDERT = '2020-01-02 03:04:05' where ID = %2")
                                          .arg(table)
                                          .arg(dialog.id)
                                    : QStringLiteral("update %1 set ID = ID where ID = %2").arg(table).arg(dialog.id)});
            const qint64 version = Version(table, dialog.id);
            std::int64_t exchanges = -1;
            bool closed = false;
            dialog.open(*workstation, [&](TFormQueryDialog *window) {
                TDataSet *list = window->dsList->DataSource()->DataSet();
                ASSERT_TRUE(list->Locate(QStringLiteral("ID"), dialog.id));
                msgtest::DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
                    Activate(form);
                    if (typedBack && dialog.edit) {
                        auto *edit = form->findChild<QLineEdit *>(QLatin1String(dialog.edit));
                        ASSERT_TRUE(edit);
                        QTest::mouseClick(edit, Qt::LeftButton);
                        clerk::Key(Qt::Key_End);
                        clerk::Type(QStringLiteral("x"));
                        clerk::Key(Qt::Key_Backspace);
                    } else if (typedBack) {
                        clerk::Key(Qt::Key_Tab);
                        clerk::Key(Qt::Key_Up);
                        clerk::Key(Qt::Key_Down);
                    }
                    exchanges = relay.RoundTrips();
                    clerk::Key(Qt::Key_F10);
                    closed = !form->isVisible();
                });
                clerk::Key(Qt::Key_F2, Qt::NoModifier, window->dsList->DBGrid);
                exchanges = relay.RoundTrips() - exchanges;
                clerk::Key(Qt::Key_Escape, Qt::NoModifier, window->dsList->DBGrid);
            });
            EXPECT_TRUE(closed);
            EXPECT_EQ(exchanges, 0);
            EXPECT_EQ(messages.TakeTexts(), QStringList());
            EXPECT_EQ(Version(table, dialog.id), version);
            if (dialog.changeTime) {
                EXPECT_EQ(Value(QStringLiteral("select count(*) from %1 where ID = %2 and GEAENDERT = "
                                               "'2020-01-02 03:04:05'")
                                    .arg(table)
                                    .arg(dialog.id)),
                          1);
            }
        }
    }
}

// F2 on März 2014 in the month list, keys in the form, and meanwhile the
// other workstation's change of that month; then "Übernehmen" (F10). The
// month the form showed, chosen again, writes nothing and says nothing; a
// changed month is written, alone, over the month the form showed, and
// never over another workstation's change or delete.
TEST_F(MasterDataWorkstationTest, TheMonthDialogWritesOnlyAMonthItsClerkChanged)
{
    struct Case
    {
        const char *name;
        std::vector<Qt::Key> keys;
        QString meanwhile;
        // What the clerk reads, what the list then shows of the month and
        // what the month is (none: gone).
        QStringList told;
        QDate listed;
        QDate holds;
        // Whether the other workstation's write is the month's last one.
        bool othersWriteStays;
    };
    const QString otherMadeItApril = QStringLiteral("update KVR_MONAT set ABRECHMONAT = '2014-04-01' where ID = 73");
    const QString changed = QStringLiteral("Der Abrechnungsmonat wurde inzwischen an einem anderen Arbeitsplatz geändert.");
    const QDate march(2014, 3, 1);
    const QDate april(2014, 4, 1);
    // A save that writes nothing reads nothing either: the list shows the
    // month as it read it.
    const Case cases[] = {
        {"the year up and down again", {Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down}, otherMadeItApril, {}, march, april,
         true},
        {"nothing touched", {}, otherMadeItApril, {}, march, april, true},
        {"the month made Mai", {Qt::Key_Down, Qt::Key_Down}, QString(), {}, QDate(2014, 5, 1), QDate(2014, 5, 1),
         false},
        {"the year made 2015", {Qt::Key_Tab, Qt::Key_Up}, QString(), {}, QDate(2015, 3, 1), QDate(2015, 3, 1), false},
        {"the year made 2015 while the other made it April", {Qt::Key_Tab, Qt::Key_Up}, otherMadeItApril,
         {changed}, april, april, true},
        {"the month made Mai while the other deleted it", {Qt::Key_Down, Qt::Key_Down},
         QStringLiteral("delete from KVR_MONAT where ID = 73"), {Deleted}, QDate(), QDate(), true},
    };
    LoopbackRelay relay(server->Port());
    ASSERT_NE(relay.Port(), 0);
    const auto workstation = NewWorkstation(QStringLiteral("clerk"), relay);
    const auto use = workstation->Use();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Exec({QStringLiteral("delete from KVR_MONAT where ID = 73"),
              QStringLiteral("insert into KVR_MONAT (ID, GEAENDERT, ABRECHMONAT) values "
                             "(73, '2020-01-02 03:04:05', '2014-03-01')")});
        const qint64 january = Version(QStringLiteral("KVR_MONAT"), 71);
        const qint64 february = Version(QStringLiteral("KVR_MONAT"), 72);
        qint64 others = 0;
        std::int64_t exchanges = -1;
        QDate listed;
        RunList(workstation->Main().actAbrechnungsMonatAnlegen, [&](TFormQueryDialog *window) {
            TDataSet *list = window->dsList->DataSource()->DataSet();
            QWidget *grid = window->dsList->DBGrid;
            // The list opens on the current month, Februar; März follows.
            EXPECT_EQ(list->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 72);
            clerk::Key(Qt::Key_Down, Qt::NoModifier, grid);
            ASSERT_EQ(list->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 73);
            msgtest::DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
                Activate(form);
                for (const Qt::Key key : c.keys)
                    clerk::Key(key);
                if (!c.meanwhile.isEmpty())
                    Exec({c.meanwhile});
                others = Version(QStringLiteral("KVR_MONAT"), 73);
                exchanges = relay.RoundTrips();
                clerk::Key(Qt::Key_F10);
                EXPECT_FALSE(form->isVisible());
            });
            clerk::Key(Qt::Key_F2, Qt::NoModifier, grid);
            exchanges = relay.RoundTrips() - exchanges;
            if (list->Locate(QStringLiteral("ID"), qint64(73)))
                listed = list->FieldByName(QStringLiteral("ABRECHMONAT"))->AsDateTime().date();
            clerk::Key(Qt::Key_Escape, Qt::NoModifier, grid);
        });
        EXPECT_EQ(messages.TakeTexts(), c.told);
        EXPECT_EQ(listed, c.listed) << "what the list shows";
        if (c.holds.isValid()) {
            EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ID = 73 and ABRECHMONAT = '%1'")
                                .arg(c.holds.toString(Qt::ISODate))),
                      1);
        } else {
            EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where ID = 73")), 0);
        }
        if (c.othersWriteStays) {
            EXPECT_EQ(Version(QStringLiteral("KVR_MONAT"), 73), others);
        }
        if (c.told.isEmpty() && c.othersWriteStays) {
            EXPECT_EQ(exchanges, 0) << "nothing is sent";
        }
        // The month's change time stays, and no other month is written.
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT where GEAENDERT = '2020-01-02 03:04:05'")),
                  c.holds.isValid() ? 1 : 0);
        EXPECT_EQ(Version(QStringLiteral("KVR_MONAT"), 71), january);
        EXPECT_EQ(Version(QStringLiteral("KVR_MONAT"), 72), february);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_MONAT")), c.holds.isValid() ? 3 : 2);
    }
}

// The cost centre 100 "Verwaltung" made "Vertrieb" and saved (F10); the
// commit's answer is lost (the commit went through), or the connection is
// cut before the commit reaches the server. The clerk reads the German box
// of the lost connection and keeps his form as typed; meanwhile another
// workstation changes the record, or deletes it, or leaves it. F10 again,
// once the server can be reached: what became of the save is read from the
// server and told, the clerk's values stay on show, and only what he saves
// after being told is written.
TEST_F(MasterDataWorkstationTest, ASaveWhoseAnswerWasLostIsToldByWhatBecameOfIt)
{
    struct Case
    {
        const char *name;
        // Whether the commit reached the server.
        bool committed;
        QString meanwhile;
        // What the clerk reads at his next F10, whether the form then stays
        // (with his "Vertrieb" on show, for him to save again), and what
        // the server holds then and after he saved again.
        QStringList told;
        bool stays;
        QString holds;
        QString holdsAtLast;
    };
    const QString stored = QStringLiteral("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits gespeichert.");
    const QString changed = stored + QStringLiteral("\r\nEin anderer Arbeitsplatz hat ihn inzwischen geändert.");
    const QString number200 = QStringLiteral("update KVR_KST set KOSTENSTELLE = '200' where ID = 51");
    // Each a query that gives 1 when the server holds it.
    const auto kst = [](const char *condition) {
        return QStringLiteral("select count(*) from KVR_KST where %1").arg(QLatin1String(condition));
    };
    const QString asTyped = kst("ID = 51 and KOSTENSTELLE = '100' and BEZEICHNUNG = 'Vertrieb'");
    const QString merged = kst("ID = 51 and KOSTENSTELLE = '200' and BEZEICHNUNG = 'Vertrieb'");
    const Case cases[] = {
        {"stored, unchanged since", true, QString(), {stored}, false, asTyped, asTyped},
        {"stored, another field changed since", true, number200, {changed}, false, merged, merged},
        {"stored, the same field changed since", true,
         QStringLiteral("update KVR_KST set BEZEICHNUNG = 'Einkauf' where ID = 51"), {changed}, true,
         kst("ID = 51 and BEZEICHNUNG = 'Einkauf'"), asTyped},
        {"stored, deleted since", true, QStringLiteral("delete from KVR_KST where ID = 51"), {Deleted}, true,
         QStringLiteral("select count(*) from RDB$DATABASE where not exists (select 1 from KVR_KST where "
                        "ID = 51 or BEZEICHNUNG = 'Vertrieb')"),
         kst("ID <> 51 and KOSTENSTELLE = '100' and BEZEICHNUNG = 'Vertrieb' and MANDANTID = 5")},
        {"not stored", false, QString(), {}, false, asTyped, asTyped},
        {"not stored, another field changed meanwhile", false, number200, {}, false, merged, merged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Exec({QStringLiteral("delete from KVR_KST where ID <> 151"),
              QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                             "values (51, '100', 'Verwaltung', 1, 5)")});
        LoopbackRelay relay(server->Port());
        ASSERT_NE(relay.Port(), 0);
        const auto workstation = NewWorkstation(QStringLiteral("clerk"), relay);
        const auto use = workstation->Use();
        QStringList lost;
        QStringList told;
        QString shown;
        QString heldAt;
        RunList(workstation->Main().actKostenstellenErfassen, [&](TFormQueryDialog *window) {
            TDataSet *list = window->dsList->DataSource()->DataSet();
            ASSERT_TRUE(list->Locate(QStringLiteral("ID"), qint64(51)));
            msgtest::DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
                Activate(form);
                auto *edit = form->findChild<QLineEdit *>(QStringLiteral("edtBezeichnung"));
                ASSERT_TRUE(edit);
                QTest::mouseClick(edit, Qt::LeftButton);
                clerk::Key(Qt::Key_Home);
                clerk::Key(Qt::Key_End, Qt::ShiftModifier);
                clerk::Type(QStringLiteral("Vertrieb"));
                bool armed = false;
                {
                    // The commit's answer lost, or the connection cut before the commit.
                    const MultiUser::TAtCommit atCommit(form->Transaction(), [&] {
                        if (c.committed)
                            relay.LoseNextAnswer();
                        else
                            relay.CutAtFirstBurstOver(0, [] {});
                    });
                    clerk::Key(Qt::Key_F10);
                    armed = atCommit.Done;
                }
                EXPECT_TRUE(armed);
                EXPECT_TRUE(relay.Failed());
                lost = messages.TakeTexts();
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(edit->text(), QStringLiteral("Vertrieb"));
                EXPECT_EQ(Value(asTyped), c.committed ? 1 : 0);
                if (!c.meanwhile.isEmpty())
                    Exec({c.meanwhile});

                clerk::Key(Qt::Key_F10);
                told = messages.TakeTexts();
                EXPECT_EQ(form->isVisible(), c.stays);
                EXPECT_EQ(Value(c.holds), 1);
                if (!form->isVisible())
                    return;
                shown = edit->text();
                heldAt = Value(QStringLiteral("select count(*) from KVR_KST where BEZEICHNUNG = 'Vertrieb'")) == 0
                             ? QStringLiteral("nothing written")
                             : QStringLiteral("written unconfirmed");
                // Saved again, after being told.
                clerk::Key(Qt::Key_F10);
                EXPECT_EQ(messages.TakeTexts(), QStringList());
                EXPECT_FALSE(form->isVisible());
            });
            clerk::Key(Qt::Key_F2, Qt::NoModifier, window->dsList->DBGrid);
            clerk::Key(Qt::Key_Escape, Qt::NoModifier, window->dsList->DBGrid);
        });
        ASSERT_EQ(lost.size(), 1) << lost.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lost.first(), DbRefusalText(TDbRefusal::ConnectionLost));
        EXPECT_EQ(told, c.told);
        if (c.stays) {
            EXPECT_EQ(shown, QStringLiteral("Vertrieb")) << "the clerk's value stays on show";
            EXPECT_EQ(heldAt, QStringLiteral("nothing written"));
        }
        EXPECT_EQ(Value(c.holdsAtLast), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_KST where BEZEICHNUNG = 'Vertrieb'")), 1)
            << "stored once";
    }
}

} // namespace
