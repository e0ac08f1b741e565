#pragma once
// The master-data dialogs on a real client database: a fresh copy opened by
// the data module, the main window over it (it frees the data module), the
// scripted message service, and typing helpers.

#include "app/mainwindow/tfrmmain.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QApplication>
#include <QTest>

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

    // Typing into the focused control.
    static void Type(const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    static void TypeEnter(const QString &text)
    {
        Type(text);
        Press(Qt::Key_Return);
    }

    static QWidget *Grid(TFormQueryDialog *window) { return window->dsList->DBGrid; }

    std::unique_ptr<TfrmMain> main;
    ScriptedMsgDlg messages;
};
