#pragma once
// The master-data dialogs on a real client database: a fresh copy opened by
// the data module, the main window over it (it frees the data module), the
// scripted message service, and typing helpers.

#include "app/mainwindow/tfrmmain.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

class MasterDataTest : public ClientDatabaseTest
{
protected:
    void SetUp() override
    {
        ClientDatabaseTest::SetUp();
        main = std::make_unique<TfrmMain>();
    }

    void TearDown() override
    {
        main.reset();
        ClientDatabaseTest::TearDown();
    }

    // Client 5 "Muster GmbH" and month 71 (March 2024), both current, with
    // cost centre 100, wage type 1 and employee 1001 of that month.
    void AddMusterClient()
    {
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (5, 5, 'Muster GmbH', 1)"),
              QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (71, '2024-03-01')"),
              QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                             "values (51, '100', 'Verwaltung', 1, 5)"),
              QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, MANDANTID) "
                             "values (81, '         1', 'Stundenlohn', 'Brutto', 'STD', 5)"),
              QStringLiteral("insert into KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, NATIONALITAET, STRASSE, "
                             "HAUSNUMMER, LAND, PLZ, ORT, GEBDATUM, VERSICHERUNGSNUMMER, STEUERID, EINTRITT, "
                             "ABRMONAT, MANDANTID, AKTIV, IMPORTIERT) values (101, '1001', 'Muster', 'Max', '000', "
                             "'Hauptstraße', '1', 'Deutschland', '54290', 'Trier', '1939-08-17', '65170839J003', "
                             "'86095742719', '2024-03-01', 71, 5, 1, 0)")});
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("71"));
    }

    // The first column of the first row, read by a connection of its own.
    qint64 Value(const QString &query) const { return DbTest::Value(dbPath, query); }

    // Makes Window the active one, so that focus and keys behave as on a
    // desktop: keys go to the focused control, F10 finds its button.
    static void Activate(QWidget *window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // A key on the focused control, and what it queued.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents();
    }

    // A key on the focused control that opens a modal window (F10 opens it
    // from a queued call); Drive works that window.
    template <typename TWindow>
    static void PressOpening(Qt::Key key, const std::function<void(TWindow *)> &drive)
    {
        bool driven = false;
        QTest::keyClick(QApplication::focusWidget(), key);
        msgtest::DriveNextModal<TWindow>(drive, &driven);
        QCoreApplication::processEvents();
        EXPECT_TRUE(driven);
    }

    // Typing into the focused control, umlauts included.
    static void Type(const QString &text) { ListTest::Type(QApplication::focusWidget(), text); }

    static void TypeEnter(const QString &text)
    {
        Type(text);
        Press(Qt::Key_Return);
    }

    static QWidget *Grid(TFormQueryDialog *window) { return window->dsList->DBGrid; }

    // Triggers a main-window action that shows a list; Drive works the list.
    static void RunAction(QAction *action, const std::function<void(TFormQueryDialog *)> &drive)
    {
        msgtest::RunModal<TFormQueryDialog>(
            [action] {
                action->trigger();
                return 0;
            },
            drive);
    }

    // The list component of the dialog the main window shows now.
    TQORIBQueryDialog *List(const char *name) const
    {
        return main->findChild<TQORIBQueryDialog *>(QString::fromLatin1(name));
    }

    // Moves the list of Name to the row with ID.
    void GoTo(const char *name, qint64 id) const { ASSERT_TRUE(List(name)->Locate(QStringLiteral("ID"), id)); }

    std::unique_ptr<TfrmMain> main;
    ScriptedMsgDlg messages;
};
