// The server goes away while the clerk's workstation is idle and comes back
// on the same port. While it is away every action that needs it says so in
// German and changes nothing; once it is back the same action works, without
// a restart of the program, and "Beenden" always closes: also while another
// workstation that closes at the same moment holds the column widths.

#include "app/capture/tcapturegrid.h"
#include "app/masterdata/tmasterdatadialog.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/core/qormodalresult.h"
#include "framework/messages/dbrefusal.h"
#include "platform/ibx/tibtransaction.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/clerkinput.h"
#include "tests/support/loopbackrelay.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using MultiUser::Workstation;

// The largest request a workstation sends that is no statement (a check of
// the connection, a transaction's start or end): the first larger one is
// the action's first statement.
constexpr std::size_t LargestSmallRequest = 64;

// Everything the employee dialog's checks ask for, in employee 1001.
const QString CompleteEmployee1001 =
    QStringLiteral("update KVR_PERSONAL set NATIONALITAET = '000', STRASSE = 'Hauptstraße', HAUSNUMMER = '1', "
                   "LAND = 'Deutschland', PLZ = '54290', ORT = 'Trier', GEBDATUM = '1939-08-17', "
                   "VERSICHERUNGSNUMMER = '65170839J003', STEUERID = '86095742719', EINTRITT = '2014-02-01' "
                   "where ID = 101");

class OfficeReconnectTest : public MultiUser::ServerTest
{
protected:
    static QString Lost() { return DbRefusalText(TDbRefusal::ConnectionLost); }

    // The workstation's main window shown, every grid column made 91 wide
    // by the clerk.
    static void ShowWithColumnsOf91(Workstation &workstation)
    {
        workstation.Main().show();
        QHeaderView *header = workstation.Frame().cxGridBewDatDBTV1->horizontalHeader();
        for (int section = 0; section < header->count(); ++section)
            header->resizeSection(section, 91);
    }

    ScriptedMsgDlg messages;
};

TEST_F(OfficeReconnectTest, EveryActionSaysTheServerIsAwayAndWorksOnceItIsBack)
{
    const auto workstation = NewWorkstation(QStringLiteral("clerk"));
    const auto use = workstation->Use();
    TframeBewdat &frame = workstation->Frame();
    TfrmMain &main = workstation->Main();
    ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));

    // Runs an action that opens a modal window, which is closed as soon as
    // its loop runs; true when the window opened.
    const auto opensWindow = [](const std::function<void()> &act) {
        auto opened = std::make_shared<bool>(false);
        auto waiting = std::make_shared<bool>(true);
        QTimer::singleShot(0, [opened, waiting] {
            if (!*waiting)
                return;
            if (auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                *opened = true;
                window->done(mrCancel);
            }
        });
        act();
        *waiting = false;
        return *opened;
    };
    struct Case
    {
        const char *name;
        // The action as the clerk starts it; true when it did its work.
        std::function<bool()> act;
    };
    const Case cases[] = {
        {"switch employee",
         [&] {
             const bool found = workstation->ChoosePerson(QStringLiteral("1002"));
             const bool switched = found && frame.edtPersonalName->text() == QStringLiteral("Muster, Max 1002");
             // The employee on show stays while the server is away.
             if (!switched) {
                 EXPECT_EQ(frame.edtPersonalNr->text(), QStringLiteral("1001"));
                 EXPECT_EQ(frame.edtPersonalName->text(), QStringLiteral("Muster, Max 1001"));
                 EXPECT_TRUE(frame.cxGridBewDat->isEnabled());
             }
             return switched;
         }},
        {"Ctrl+N",
         [&] {
             Workstation::Press(frame.actAnlegen);
             const bool appended = workstation->Rows().State() == dsInsert;
             Workstation::Press(frame.actVerwerfen);
             return appended;
         }},
        {"F3 pick", [&] { return opensWindow([&] { frame.edtPersonalNrButtonClick(); }); }},
        {"a master-data dialog", [&] { return opensWindow([&] { main.actPersonalErfassen->trigger(); }); }},
        {"capture list", [&] { return opensWindow([&] { main.actErfassungsliste->trigger(); }); }},
        {"export", [&] { return opensWindow([&] { main.actExport->trigger(); }); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server->Kill());
        EXPECT_FALSE(c.act());
        const QStringList away = messages.TakeTexts(true);
        ASSERT_EQ(away.size(), 1) << away.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(away.first().startsWith(Lost() + QStringLiteral(" | "))) << away.first().toStdString();

        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        EXPECT_TRUE(c.act());
        EXPECT_EQ(messages.TakeTexts(true), QStringList());
    }

    // "Beenden" closes, with the server away as with it back, and shows no
    // engine text.
    main.show();
    ASSERT_TRUE(server->Kill());
    Workstation::Press(main.actBeenden);
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(messages.TakeTexts(true), QStringList());
    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
}

// Ctrl+S of a row alone asks the server nothing beforehand: a server gone
// since the last action is met by the save's own statement, which stores
// nothing then. While the server is away the clerk is told once and the row
// stays as typed; once it is back, Ctrl+S stores the row once, without a
// word, also when it came back before the clerk pressed it. Tab on the last
// field and Ctrl+N save a row the same way.
TEST_F(OfficeReconnectTest, CtrlSOfARowTypedWhileTheServerWentIsToldOnceAndStoresTheRowOnceItIsBack)
{
    const auto workstation = NewWorkstation(QStringLiteral("clerk"));
    const auto use = workstation->Use();
    TfrmMain &main = workstation->Main();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
    const auto ctrlS = [&main] { clerk::Key(Qt::Key_S, Qt::ControlModifier, &main); };
    const auto stored = [this](double hours) {
        return Value(QStringLiteral("select count(*) from KVR_BEWDAT where PERSONALNUMMER = 101 and ARBEITSSTUNDEN = %1")
                         .arg(hours));
    };
    struct Case
    {
        const char *name;
        double hours;
        bool backBeforeCtrlS;
    };
    const Case cases[] = {{"away at Ctrl+S", 3, false}, {"back before Ctrl+S", 4, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool saved = workstation->CaptureRow(
            c.hours,
            [&] {
                ASSERT_TRUE(server->Kill());
                if (c.backBeforeCtrlS) {
                    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
                }
            },
            ctrlS);
        EXPECT_EQ(saved, c.backBeforeCtrlS);
        if (!c.backBeforeCtrlS) {
            const QStringList away = messages.TakeTexts(true);
            ASSERT_EQ(away.size(), 1) << away.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(away.first().startsWith(Lost() + QStringLiteral(" | "))) << away.first().toStdString();
            EXPECT_EQ(workstation->Rows().State(), dsInsert);
            EXPECT_EQ(workstation->F("ARBEITSSTUNDEN")->AsFloat(), c.hours);
            ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
            ctrlS();
        }
        EXPECT_EQ(messages.TakeTexts(true), QStringList());
        EXPECT_EQ(workstation->Rows().State(), dsBrowse);
        EXPECT_EQ(stored(c.hours), 1);
    }

    // Tab on the last field stores the row and opens the next one; Ctrl+N
    // stores the row being typed and opens the next one.
    const auto serverGoneAndBack = [this] {
        ASSERT_TRUE(server->Kill());
        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
    };
    workstation->CaptureRow(6, {}, [&] {
        // From the first field, where the new row put the focus.
        clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [] {
            return QApplication::focusWidget()
                   && QApplication::focusWidget()->objectName() == QLatin1String("edtUEBERSTUNDENZUSCHLAG");
        });
        serverGoneAndBack();
        clerk::Key(Qt::Key_Tab, Qt::NoModifier, &main);
    });
    workstation->CaptureRow(7, {}, [&] {
        serverGoneAndBack();
        clerk::Key(Qt::Key_N, Qt::ControlModifier, &main);
    });
    EXPECT_EQ(messages.TakeTexts(true), QStringList());
    EXPECT_EQ(stored(6), 1);
    EXPECT_EQ(stored(7), 1);
    EXPECT_EQ(workstation->Rows().State(), dsInsert);
    workstation->Rows().Cancel();

    // A change of a stored row goes the same way.
    ASSERT_TRUE(workstation->Rows().Locate(QStringLiteral("ARBEITSSTUNDEN"), 3));
    workstation->Rows().Edit();
    workstation->F("ARBEITSSTUNDEN")->SetAsFloat(5);
    ASSERT_TRUE(server->Kill());
    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
    ctrlS();
    EXPECT_EQ(messages.TakeTexts(true), QStringList());
    EXPECT_EQ(workstation->Rows().State(), dsBrowse);
    EXPECT_EQ(stored(3), 0);
    EXPECT_EQ(stored(5), 1);
}

// The server goes after the action's own check of the connection, at its
// first read: the clerk reads German all the same, and the frame keeps the
// employee it showed.
TEST_F(OfficeReconnectTest, TheServerGoingAtAnActionsReadIsToldInGermanAndTheEmployeeOnShowStays)
{
    const auto workstation = NewWorkstation(QStringLiteral("clerk"));
    const auto use = workstation->Use();
    TframeBewdat &frame = workstation->Frame();
    ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
    TIBDataSet &rows = workstation->Rows();

    // Kills the server once, when Event of the rows comes.
    const auto killAt = [this](TDataSet::TDataSetNotifyEvent &event) {
        TDataSet::TDataSetNotifyEvent own = event;
        event = [this, &event, own](TDataSet *dataSet) {
            // Putting the handler back destroys this one: what it still
            // needs is taken first.
            TDataSet::TDataSetNotifyEvent handler = own;
            auto *test = this;
            event = own;
            ASSERT_TRUE(test->server->Kill());
            if (handler)
                handler(dataSet);
        };
    };
    struct Case
    {
        const char *name;
        TDataSet::TDataSetNotifyEvent &read;
        std::function<void()> act;
        // What the frame shows afterwards, once the server is back too.
        std::function<void()> shows;
    };
    const Case cases[] = {
        {"Ctrl+N", rows.OnNewRecord, [&] { Workstation::Press(frame.actAnlegen); },
         [&] {
             EXPECT_TRUE(rows.Active());
             EXPECT_EQ(rows.State(), dsBrowse);
         }},
        {"switch employee", rows.BeforeOpen, [&] { workstation->ChoosePerson(QStringLiteral("1002")); },
         [&] {
             EXPECT_EQ(frame.edtPersonalNr->text(), QStringLiteral("1001"));
             EXPECT_EQ(frame.edtPersonalName->text(), QStringLiteral("Muster, Max 1001"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        killAt(c.read);
        c.act();
        const QStringList away = messages.TakeTexts(true);
        ASSERT_EQ(away.size(), 1) << away.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(away.first().startsWith(Lost() + QStringLiteral(" | "))) << away.first().toStdString();

        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        // The next action connects anew and finds the employee's rows.
        Workstation::Press(frame.actAnlegen);
        EXPECT_EQ(rows.State(), dsInsert);
        Workstation::Press(frame.actVerwerfen);
        c.shows();
        EXPECT_EQ(messages.TakeTexts(true), QStringList());
    }
}

// The server goes exactly when a look-up of the cost centre sends its first
// statement, after the action's check of the connection (small requests
// pass the relay, the first larger one is held while the server is killed,
// then the connection is cut): the clerk reads German, the row he types
// stays as typed, and once the server is back the look-up works. The
// look-up is the pick list (F3) or the find of a typed number (Tab).
TEST_F(OfficeReconnectTest, TheServerGoingAtALookUpsStatementIsToldInGermanAndTheTypedRowStays)
{
    struct Case
    {
        const char *name;
        // The look-up as the clerk starts it in the cost centre's editor.
        std::function<void(TfrmMain &)> lookUp;
        // What the cost centre's editor shows when the look-up failed.
        QString typed;
        // The same once the server is back, taking cost centre 100.
        std::function<void(TfrmMain &)> takes;
    };
    const Case cases[] = {
        {"F3 pick", [](TfrmMain &main) { clerk::Key(Qt::Key_F3, Qt::NoModifier, &main); }, QString(),
         [](TfrmMain &main) {
             msgtest::RunModal<TFormQueryDialog>(
                 [&main] {
                     clerk::Key(Qt::Key_F3, Qt::NoModifier, &main);
                     return 0;
                 },
                 [](TFormQueryDialog *window) {
                     ASSERT_TRUE(window->dsList->DataSource()->DataSet()->Locate(QStringLiteral("ID"), qint64(51)));
                     ListTest::Key(window->dsList->DBGrid, Qt::Key_Return);
                 });
         }},
        {"a typed number",
         [](TfrmMain &main) {
             clerk::Type(QStringLiteral("100"), &main);
             clerk::Key(Qt::Key_Tab, Qt::NoModifier, &main);
         },
         QStringLiteral("100"), [](TfrmMain &main) { clerk::Key(Qt::Key_Tab, Qt::NoModifier, &main); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackRelay relay(server->Port());
        ASSERT_NE(relay.Port(), 0);
        const auto workstation = NewWorkstation(QStringLiteral("clerk"), relay);
        const auto use = workstation->Use();
        TframeBewdat &frame = workstation->Frame();
        TfrmMain &main = workstation->Main();
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
        clerk::Key(Qt::Key_N, Qt::ControlModifier, &main);
        ASSERT_EQ(workstation->Rows().State(), dsInsert);
        const auto enter = [&frame](const char *feldName) {
            QWidget *editor = frame.Editor(QLatin1String(feldName));
            ASSERT_NE(editor, nullptr);
            editor->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), editor);
        };
        const auto shown = [&frame](const char *feldName) {
            return static_cast<QLineEdit *>(frame.Editor(QLatin1String(feldName)))->text();
        };
        ASSERT_NO_FATAL_FAILURE(enter("ARBEITSSTUNDEN"));
        clerk::Type(QStringLiteral("7,5"), &main);
        ASSERT_NO_FATAL_FAILURE(enter("KOSTENSTELLE"));

        relay.CutAtFirstBurstOver(LargestSmallRequest, [this] { EXPECT_TRUE(server->Kill()); });
        // No list may open without the server; one that does is closed.
        QTimer::singleShot(0, [] {
            if (auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a list opened";
                window->done(mrCancel);
            }
        });
        c.lookUp(main);
        ASSERT_TRUE(relay.Failed());
        const QStringList away = messages.TakeTexts(true);
        ASSERT_EQ(away.size(), 1) << away.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(away.first().startsWith(Lost() + QStringLiteral(" | "))) << away.first().toStdString();
        EXPECT_EQ(workstation->Rows().State(), dsInsert);
        EXPECT_EQ(shown("ARBEITSSTUNDEN"), QStringLiteral("7,5"));
        EXPECT_EQ(shown("KOSTENSTELLE"), c.typed);
        EXPECT_EQ(frame.edtPersonalNr->text(), QStringLiteral("1001"));
        EXPECT_EQ(frame.edtPersonalName->text(), QStringLiteral("Muster, Max 1001"));

        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        ASSERT_NO_FATAL_FAILURE(enter("KOSTENSTELLE"));
        c.takes(main);
        QCoreApplication::processEvents();
        EXPECT_EQ(workstation->F("KOSTENSTELLE")->AsLargeInt(), 51);
        EXPECT_EQ(shown("KOSTENSTELLE"), QStringLiteral("100"));
        EXPECT_EQ(shown("ARBEITSSTUNDEN"), QStringLiteral("7,5"));
        EXPECT_EQ(messages.TakeTexts(true), QStringList());
    }
}

TEST_F(OfficeReconnectTest, TheServerGoingAtTheCommitOfTheColumnWidthsClosesWithOneGermanBox)
{
    const auto workstation = NewWorkstation(QStringLiteral("clerk"));
    const auto use = workstation->Use();
    ShowWithColumnsOf91(*workstation);
    bool killed = false;
    const QMetaObject::Connection atCommit =
        QObject::connect(workstation->Frame().ibtrWriteBewdat, &TIBTransaction::Committing, [&] {
            if (!std::exchange(killed, true)) {
                ASSERT_TRUE(server->Kill());
            }
        });
    Workstation::Press(workstation->Main().actBeenden);
    QObject::disconnect(atCommit);
    ASSERT_TRUE(killed);
    EXPECT_FALSE(workstation->Main().isVisible());
    const QStringList told = messages.TakeTexts(true);
    ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told.first().startsWith(Lost() + QStringLiteral(" | "))) << told.first().toStdString();
    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
}

// A master-data dialog open while the server goes and comes back: its save
// says so in German and keeps the form as typed; once the server is back
// the same save connects anew and stores the change, and the list reopens.
// The server goes before the save, or exactly at its first statement, after
// the save's check of the connection.
TEST_F(OfficeReconnectTest, AMasterDataSaveWithoutTheServerIsToldAndStoresOnceItIsBack)
{
    struct Case
    {
        const char *name;
        bool atTheStatement;
    };
    const Case cases[] = {{"gone before the save", false}, {"going at the save's statement", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Exec({CompleteEmployee1001, QStringLiteral("update KVR_PERSONAL set NAME = 'Muster' where ID = 101")});
        LoopbackRelay relay(server->Port());
        ASSERT_NE(relay.Port(), 0);
        const auto workstation = NewWorkstation(QStringLiteral("clerk"), relay);
        const auto use = workstation->Use();
        bool stored = false;
        msgtest::RunModal<TFormQueryDialog>(
            [&] {
                workstation->Main().actPersonalErfassen->trigger();
                return 0;
            },
            [&](TFormQueryDialog *window) {
                TDataSet *list = window->dsList->DataSource()->DataSet();
                ASSERT_TRUE(list->Locate(QStringLiteral("ID"), qint64(101)));
                msgtest::DriveNextModal<TMasterDataDialog>([&](TMasterDataDialog *form) {
                    auto *name = form->findChild<QLineEdit *>(QStringLiteral("edtName"));
                    ASSERT_NE(name, nullptr);
                    name->setFocus(Qt::TabFocusReason);
                    QCoreApplication::processEvents();
                    ASSERT_EQ(QApplication::focusWidget(), name);
                    name->selectAll();
                    clerk::Type(QStringLiteral("Neumann"), form);
                    if (c.atTheStatement) {
                        relay.CutAtFirstBurstOver(LargestSmallRequest, [this] { EXPECT_TRUE(server->Kill()); });
                    } else {
                        ASSERT_TRUE(server->Kill());
                    }
                    clerk::Key(Qt::Key_F10, Qt::NoModifier, form);
                    EXPECT_EQ(relay.Failed(), c.atTheStatement);
                    const QStringList away = messages.TakeTexts(true);
                    ASSERT_EQ(away.size(), 1) << away.join(QLatin1Char('\n')).toStdString();
                    EXPECT_TRUE(away.first().startsWith(Lost() + QStringLiteral(" | "))) << away.first().toStdString();
                    EXPECT_TRUE(form->isVisible());
                    EXPECT_EQ(name->text(), QStringLiteral("Neumann"));

                    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
                    clerk::Key(Qt::Key_F10, Qt::NoModifier, form);
                    EXPECT_EQ(messages.TakeTexts(true), QStringList());
                    stored = !form->isVisible();
                });
                window->dsList->tbEdit->trigger();
                EXPECT_TRUE(list->Active());
                EXPECT_EQ(list->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Neumann"));
                ListTest::Key(window->dsList->DBGrid, Qt::Key_Escape);
            });
        EXPECT_TRUE(stored);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_PERSONAL where ID = 101 and NAME = 'Neumann'")), 1);
    }
}

TEST_F(OfficeReconnectTest, BeendenAfterTheServerCameBackClosesAndStoresTheColumnWidths)
{
    Exec({QStringLiteral("update KVR_BEWOPT set BREITE = 60 where MANDANTID = 5")});
    {
        const auto workstation = NewWorkstation(QStringLiteral("clerk"));
        const auto use = workstation->Use();
        ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
        ASSERT_TRUE(server->Kill());
        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        ShowWithColumnsOf91(*workstation);
        Workstation::Press(workstation->Main().actBeenden);
        EXPECT_FALSE(workstation->Main().isVisible());
        EXPECT_EQ(messages.TakeTexts(true), QStringList());
    }
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where MANDANTID = 5 and FELDNAME = "
                                   "'ARBEITSSTUNDEN'")),
              91);
}

TEST_F(OfficeReconnectTest, BeendenWhileAnotherWorkstationStoresTheSameColumnWidthsClosesWithoutAWord)
{
    Exec({QStringLiteral("update KVR_BEWOPT set BREITE = 60 where MANDANTID = 5")});
    DbTest::Session other(database, 3, server->ConnectParams());
    {
        const auto workstation = NewWorkstation(QStringLiteral("clerk"));
        const auto use = workstation->Use();
        ShowWithColumnsOf91(*workstation);
        // The other workstation is storing its width of the hours.
        other.Exec(QStringLiteral("update KVR_BEWOPT set BREITE = 77 where MANDANTID = 5 and FELDNAME = "
                                  "'ARBEITSSTUNDEN'"));
        Workstation::Press(workstation->Main().actBeenden);
        EXPECT_FALSE(workstation->Main().isVisible());
        EXPECT_EQ(messages.TakeTexts(true), QStringList());
    }
    other.tr.Commit();
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where MANDANTID = 5 and FELDNAME = "
                                   "'ARBEITSSTUNDEN'")),
              77);
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where MANDANTID = 5 and FELDNAME = 'VERGUETUNG'")),
              91);
}

} // namespace
