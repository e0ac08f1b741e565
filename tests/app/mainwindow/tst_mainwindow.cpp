// The main window on a real client database: its menus, tool bar and status
// bar, the current client and month, the client gate, long operations, the
// reconnect after a restore, the start notice and the help.

#include "app/mainwindow/icaptureframe.h"
#include "app/capture/tframebewdat.h"
#include "app/mainwindow/tfrmmain.h"
#include "framework/forms/basisfrm.h"
#include "framework/forms/tapplicationhelp.h"
#include "framework/core/qormodalresult.h"
#include "framework/notify/qorshortmessagetlb.h"
#include "framework/notify/tdmqorshortmessage.h"
#include "framework/images/tqorresimglist.h"
#include "platform/win/shellopen.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>

namespace {

// Tests the main window on a client database that holds client 5 and month 7. The window reads the
// current client and month from the settings when it is created, so the fixture creates it only at
// the first call of Form(), after a test has written its settings. A setting changed later reaches
// the window's state through LoadMandant, LoadAbrechnungsmonat or ReloadErfassungsmaske. The
// window frees the data module when it is destroyed and has to go before the rest of the fixture.
// Messages are recorded by a scripted dialog, so a test can read them without a box to answer.
const QString NoMandant = QStringLiteral("kein Mandant ausgewählt");
const QString NoAbrMonat = QStringLiteral("Abr.-Monat: kein Abrechnungsmonat");
const QString Gate = QStringLiteral("Bitte wählen Sie zuerst einen Mandanten aus");

class MainWindowTest : public ClientDatabaseTest
{
protected:
    void SetUp() override
    {
        ClientDatabaseTest::SetUp();
        // The client's ID 5 and its number 12 differ, so a caption showing the ID in place of the
        // number is noticed.
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, PLZ, ORT) "
                             "values (5, 12, 'Bäckerei Korn', '54290', 'Trier')"),
              QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (7, '2014-03-01')")});
    }

    void TearDown() override
    {
        // The window frees the data module.
        frm.reset();
        // Runs only once the window is gone, as the window still uses the database until then.
        ClientDatabaseTest::TearDown();
    }

    // Creates the window on first use and returns the same one afterwards. Settings that are to
    // count at creation must be written before the first call.
    TfrmMain &Form()
    {
        if (!frm)
            frm = std::make_unique<TfrmMain>();
        return *frm;
    }

    // The captions of a menu's items, "|" for a separator, a shortcut after a tab.
    static QStringList Items(const QMenu *menu)
    {
        QStringList items;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator()) {
                items << QStringLiteral("|");
                continue;
            }
            QString item = action->text();
            // The item with Alt+F4 comes out as "&Beenden", a tab and "Alt+F4". toString() gives
            // the portable form, which does not change with the system's language.
            if (!action->shortcut().isEmpty())
                item += QLatin1Char('\t') + action->shortcut().toString();
            items << item;
        }
        return items;
    }

    std::unique_ptr<TfrmMain> frm;
    ScriptedMsgDlg messages;
};

TEST_F(MainWindowTest, MenusInOrderWithEveryCaptionAndShortcut)
{
    TfrmMain &f = Form();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("QOR-Kolvarendaten"));
    EXPECT_STREQ(f.metaObject()->className(), "TfrmMain");
    // The window registers itself as the application's main form when it is created.
    EXPECT_EQ(ApplicationMainForm(), &f);

    const QList<QPair<QString, QStringList>> expected = {
        {QStringLiteral("&Datei"),
         {QStringLiteral("&Mandant wechseln..."), QStringLiteral("|"), QStringLiteral("Datensicherung..."),
          QStringLiteral("Datenrücksicherung..."), QStringLiteral("|"), QStringLiteral("&Beenden\tAlt+F4")}},
        {QStringLiteral("&Stammdaten"),
         {QStringLiteral("&Lohnarten erfassen..."), QStringLiteral("|"), QStringLiteral("&Kostenstellen erfassen..."),
          QStringLiteral("Kosten&träger erfassen..."), QStringLiteral("|"),
          QStringLiteral("&Abrechnungsmonat wechseln..."), QStringLiteral("|"), QStringLiteral("Orte erfassen...")}},
        {QStringLiteral("&Personaldaten"), {QStringLiteral("&Personal erfassen...")}},
        {QStringLiteral("Aus&werten"), {QStringLiteral("Erfassungsliste...")}},
        {QStringLiteral("&Extras"),
         {QStringLiteral("Einstellung..."), QStringLiteral("|"), QStringLiteral("&Import aus XML-Datei..."),
          QStringLiteral("&Export in XML-Datei...")}},
        {QStringLiteral("&Hilfe"),
         {QStringLiteral("Inhalt"), QStringLiteral("|"), QStringLiteral("Dokumentaion"), QStringLiteral("|"),
          QStringLiteral("Info über QOR-Kolvarendaten")}},
    };
    // Only visible entries that open a menu are collected, so the hidden capture menu does not
    // appear and is checked separately below. Comparing the lists as a whole fixes the order too.
    QList<QPair<QString, QStringList>> shown;
    for (const QAction *action : f.Menuleiste->actions()) {
        if (action->isVisible() && action->menu())
            shown.append({action->text(), Items(action->menu())});
    }
    EXPECT_EQ(shown, expected);

    // The capture frame's menu exists but is never shown.
    EXPECT_EQ(f.mnuBewegdaten->title(), QStringLiteral("&Bewegdaten"));
    EXPECT_FALSE(f.mnuBewegdaten->menuAction()->isVisible());
}

TEST_F(MainWindowTest, ActionsWithHintsImagesAndTheirGate)
{
    TfrmMain &f = Form();
    const struct
    {
        QAction *action;
        const char *name;
        QString hint;
        bool image;
        // True for an action that is enabled only once a client is selected.
        bool clientBound;
    } cases[] = {
        {f.actMandantWechseln, "actMandantWechseln", QStringLiteral("Mandant wechseln"), true, false},
        {f.actDatensicherung, "actDatensicherung", QStringLiteral("Datensicherung"), true, true},
        {f.actDatenruecksicherung, "actDatenruecksicherung", QStringLiteral("Datenrücksicherung"), true, true},
        {f.actBeenden, "actBeenden", QStringLiteral("Beenden"), true, false},
        {f.actLohnartErfassen, "actLohnartErfassen", QStringLiteral("Lohnarten erfassen"), true, true},
        {f.actKostenstellenErfassen, "actKostenstellenErfassen", QStringLiteral("Kostenstellen erfassen"), true, true},
        {f.actKostentraegerErfassen, "actKostentraegerErfassen", QStringLiteral("Kosten&träger erfassen"), true, true},
        {f.actAbrechnungsMonatAnlegen, "actAbrechnungsMonatAnlegen", QStringLiteral("Abrechnungsmonat wechseln"), true,
         false},
        {f.actOrtErfassen, "actOrtErfassen", QStringLiteral("Orte erfassen"), false, false},
        {f.actPersonalErfassen, "actPersonalErfassen", QStringLiteral("Personal erfassen"), true, true},
        {f.actErfassungsliste, "actErfassungsliste", QStringLiteral("Erfassungsliste"), true, false},
        {f.actEinstellung, "actEinstellung", QStringLiteral("Einstellung"), true, false},
        {f.Import, "Import", QStringLiteral("Import aus XML-Datei"), true, true},
        {f.actExport, "actExport", QStringLiteral("Export in XML-Datei"), true, true},
        {f.actInhalt, "actInhalt", QStringLiteral("Inhalt"), true, false},
        {f.actDokumentaion, "actDokumentaion", QStringLiteral("Dokumentaion"), false, false},
        {f.actInfo, "actInfo", QStringLiteral("Info über QOR-Kolvarendaten"), true, false},
    };
    // An action added to the window without a row in this table fails here.
    EXPECT_EQ(f.ActionListKVR->findChildren<QAction *>().size(), int(std::size(cases)));
    // Of the 17 actions, actOrtErfassen and actDokumentaion have no image, which leaves 15.
    EXPECT_EQ(f.QorResImgListMain16->Count(), 15);

    // No client yet, then client 5.
    for (const bool withClient : {false, true}) {
        // The case without a client has to come first: the window is created before the setting is
        // written, and the second pass then selects the client in the same window.
        SCOPED_TRACE(withClient ? "client selected" : "no client");
        if (withClient) {
            WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
            // Writing the setting alone changes nothing in the window; LoadMandant takes it over
            // and switches the actions.
            EXPECT_TRUE(f.LoadMandant());
        }
        EXPECT_EQ(f.IsMandantSelected(), withClient);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.action->objectName(), QString::fromLatin1(c.name));
            EXPECT_EQ(c.action->toolTip(), c.hint);
            EXPECT_EQ(!c.action->icon().isNull(), c.image);
            // Without a client actDatensicherung is disabled and actMandantWechseln enabled; with
            // client 5 every action in the table is enabled.
            EXPECT_EQ(c.action->isEnabled(), withClient || !c.clientBound);
        }
    }
}

TEST_F(MainWindowTest, ToolBarAndStatusBar)
{
    TfrmMain &f = Form();
    // The capture frame's actions follow the window's own.
    const TframeBewdat &frame = *f.frameBewdat;
    // A null pointer stands for a separator, here and in the list built from the tool bar.
    const QList<QAction *> expected = {f.actMandantWechseln,  f.actAbrechnungsMonatAnlegen, nullptr,
                                       f.actLohnartErfassen,  f.actPersonalErfassen,        nullptr,
                                       f.Import,              f.actExport,                  nullptr,
                                       frame.actAnlegen,      frame.actBearbeiten,          frame.actLoeschen,
                                       nullptr,               frame.actSpeichern,           frame.actVerwerfen};
    QList<QAction *> shown;
    for (QAction *action : f.Bewegdaten->actions())
        shown << (action->isSeparator() ? nullptr : action);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(f.Bewegdaten->windowTitle(), QStringLiteral("Bewegdaten"));
    EXPECT_EQ(f.Bewegdaten->iconSize(), QSize(24, 24));
    // The icon text is the short caption, "Lohnarten" where the menu says "&Lohnarten
    // erfassen...".
    const QStringList captions = {f.actLohnartErfassen->iconText(), f.actPersonalErfassen->iconText(),
                                  f.Import->iconText(), f.actExport->iconText()};
    EXPECT_EQ(captions, QStringList({QStringLiteral("Lohnarten"), QStringLiteral("Personal"), QStringLiteral("Import"),
                                     QStringLiteral("Export")}));

    EXPECT_EQ(f.Statusbar->parentWidget(), &f);
    // The window is not shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the bar would appear along with the window.
    EXPECT_FALSE(f.dxBarProgress->isVisibleTo(&f));
    EXPECT_EQ(f.labMandant->text(), NoMandant);
    EXPECT_EQ(f.labMandant->toolTip(), NoMandant);
    EXPECT_EQ(f.labAbrMonat->text(), NoAbrMonat);
    EXPECT_EQ(f.labAbrMonat->width(), 218);
}

TEST_F(MainWindowTest, StatusTextOfTheClient)
{
    // One client lacks the town as an empty text, the other the postal code as null. Either way
    // the caption leaves out the whole address: client 6 has the code 54290 and still shows only
    // "Ohne Ort (13)".
    Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, PLZ, ORT) values (6, 13, 'Ohne Ort', '54290', '')"),
          QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, PLZ, ORT) values (8, 14, 'Ohne PLZ', null, 'Trier')")});
    TfrmMain &f = Form();
    const struct
    {
        const char *setting;
        QString caption;
    } cases[] = {
        {"", NoMandant},
        {"99", NoMandant},
        {"kaputt", NoMandant},
        {"5", QStringLiteral("Bäckerei Korn (12) - 54290 Trier")},
        {"6", QStringLiteral("Ohne Ort (13)")},
        {"8", QStringLiteral("Ohne PLZ (14)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        WriteEinstellung(QStringLiteral("MANDANT"), QString::fromLatin1(c.setting));
        // GetMandantCaption reads the setting itself, so no LoadMandant is needed between the
        // cases.
        EXPECT_EQ(f.GetMandantCaption(), c.caption);
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(MainWindowTest, StatusTextOfTheMonthWithGermanNames)
{
    const QStringList names = {QStringLiteral("Januar"),   QStringLiteral("Februar"), QStringLiteral("März"),
                               QStringLiteral("April"),    QStringLiteral("Mai"),     QStringLiteral("Juni"),
                               QStringLiteral("Juli"),     QStringLiteral("August"),  QStringLiteral("September"),
                               QStringLiteral("Oktober"),  QStringLiteral("November"), QStringLiteral("Dezember")};
    QStringList inserts;
    // Month 3 gets ID 103 and the date 2025-3-15, and its caption is expected to use names[2],
    // "März". The IDs start at 101 and so stay clear of month 7 from the fixture.
    for (int month = 1; month <= 12; ++month)
        inserts << QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (%1, '2025-%2-15')").arg(100 + month).arg(month);
    Exec(inserts);
    TfrmMain &f = Form();

    // No entry, an ID without a row and a value that is no number all give the text for no month.
    for (const char *none : {"", "98", "x"}) {
        SCOPED_TRACE(none);
        WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString::fromLatin1(none));
        EXPECT_EQ(f.GetAbrMonatCaption(), NoAbrMonat);
    }
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("7"));
    EXPECT_EQ(f.GetAbrMonatCaption(), QStringLiteral("Abr.-Monat: März 2014"));
    for (int month = 1; month <= 12; ++month) {
        WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString::number(100 + month));
        EXPECT_EQ(f.GetAbrMonatCaption(), QStringLiteral("Abr.-Monat: %1 2025").arg(names[month - 1]));
    }
}

TEST_F(MainWindowTest, CurrentClientAndMonthAreReadAtCreationAndOnEveryLoad)
{
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("7"));
    // Created only after both settings are written, so the values below come from the
    // constructor's own reading.
    TfrmMain &f = Form();
    EXPECT_EQ(f.MandantID(), 5);
    EXPECT_EQ(f.AbrMonatID(), 7);
    EXPECT_EQ(f.labMandant->text(), QStringLiteral("Bäckerei Korn (12) - 54290 Trier"));
    // The tool tip repeats the caption in full.
    EXPECT_EQ(f.labMandant->toolTip(), f.labMandant->text());
    EXPECT_EQ(f.labAbrMonat->text(), QStringLiteral("Abr.-Monat: März 2014"));

    // A 64-bit ID, and none.
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5000000000"));
    // Clears the month, so that LoadAbrechnungsmonat returns false and the ID falls back to 0.
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    // No client with this ID was inserted. The result tells that the setting names a client, not
    // that its row exists.
    EXPECT_TRUE(f.LoadMandant());
    EXPECT_FALSE(f.LoadAbrechnungsmonat());
    // Cut to 32 bits the ID would come back as 705032704.
    EXPECT_EQ(f.MandantID(), Q_INT64_C(5000000000));
    EXPECT_EQ(f.AbrMonatID(), 0);
}

TEST_F(MainWindowTest, CreationAndLoginReadInTheDataModulesReadTransaction)
{
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("7"));
    // Firebird numbers its transactions in ascending order, so the difference between two readings
    // tells how many were started in between. RDB$DATABASE has exactly one row and gives one
    // value.
    const QString lastTransaction = QStringLiteral("select CURRENT_TRANSACTION from RDB$DATABASE");
    // Read before the window exists, so that everything its creation starts is counted.
    const qint64 before = DbTest::Value(dbPath, lastTransaction);
    TfrmMain &f = Form();
    EXPECT_TRUE(f.Login());
    EXPECT_EQ(f.labAbrMonat->text(), QStringLiteral("Abr.-Monat: März 2014"));
    // Besides the query's own, only the capture frame's statement
    // transaction (its columns) and the write transaction its rows are
    // opened in; every other read shares the data module's.
    EXPECT_EQ(DbTest::Value(dbPath, lastTransaction) - before, 3);
}

// A capture frame that counts what the main window asks of it.
class FakeCaptureFrame : public ICaptureFrame
{
public:
    void ReloadErfassungsmaske() override { ++reloads; }
    bool PostBeforeReload() override
    {
        ++posts;
        return true;
    }
    QString PersonalNr() const override { return QStringLiteral("4711"); }
    // The four IDs differ, so a getter that returns the wrong one is noticed, and this one does
    // not fit into 32 bits.
    qint64 RememberedPersonalID() const override { return Q_INT64_C(5000000001); }
    qint64 RememberedLohnartID() const override { return 2; }
    qint64 RememberedKostenstelleID() const override { return 3; }
    qint64 RememberedKostentraegerID() const override { return 4; }

    int reloads = 0;
    int posts = 0;
};

TEST_F(MainWindowTest, CaptureFrameInterfaceWithAndWithoutAFrame)
{
    TfrmMain &f = Form();
    // Without a frame the reload still brings the status bar up to date.
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("7"));
    // Must simply do nothing harmful while no frame has been set.
    f.PostBeforeReload();
    f.ReloadErfassungsmaske();
    EXPECT_EQ(f.MandantID(), 5);
    EXPECT_EQ(f.labMandant->text(), QStringLiteral("Bäckerei Korn (12) - 54290 Trier"));
    EXPECT_EQ(f.labAbrMonat->text(), QStringLiteral("Abr.-Monat: März 2014"));
    EXPECT_EQ(f.FramePersonalNr(), QString());
    // Without a frame each of the IDs is 0, and the number above is empty.
    EXPECT_EQ(f.FramePersonalID() + f.FrameLohnartID() + f.FrameKostenstelleID() + f.FrameKostentraegerID(), 0);

    FakeCaptureFrame frame;
    // The window keeps a pointer to the frame and does not own it.
    f.SetCaptureFrame(&frame);
    f.PostBeforeReload();
    f.ReloadErfassungsmaske();
    // Each request reaches the frame exactly once.
    EXPECT_EQ(frame.posts, 1);
    EXPECT_EQ(frame.reloads, 1);
    EXPECT_EQ(f.FramePersonalNr(), QStringLiteral("4711"));
    EXPECT_EQ(f.FramePersonalID(), Q_INT64_C(5000000001));
    EXPECT_EQ(f.FrameLohnartID(), 2);
    EXPECT_EQ(f.FrameKostenstelleID(), 3);
    EXPECT_EQ(f.FrameKostentraegerID(), 4);
    // The window lives on until TearDown, while the frame ends with this test. The pointer has to
    // be taken back before that, or the window would be left with a dangling one.
    f.SetCaptureFrame(nullptr);
}

TEST_F(MainWindowTest, ClientGate)
{
    TfrmMain &f = Form();
    // The check does not only answer: without a client it also tells the clerk what to do first.
    EXPECT_FALSE(f.CheckMandantSelected());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), Gate);
    EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miInformation);

    messages.Clear();
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
    f.LoadMandant();
    EXPECT_TRUE(f.CheckMandantSelected());
    // With a client selected the check passes silently.
    EXPECT_TRUE(messages.Messages().empty());
}

// Year, month and day are padded with zeros, so the year 999 becomes "0999" and the names sort by
// date. The function is static and needs neither a window nor a database.
TEST(MainWindowBackupName, ProposedFromTheDay)
{
    const struct
    {
        QDate day;
        const char *name;
    } cases[] = {
        {QDate(2014, 3, 5), "KVR_Datensicherung_2014-03-05.bak"},
        {QDate(2026, 12, 16), "KVR_Datensicherung_2026-12-16.bak"},
        {QDate(999, 1, 31), "KVR_Datensicherung_0999-01-31.bak"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TfrmMain::ProposedBackupFileName(c.day), QString::fromLatin1(c.name));
}

TEST_F(MainWindowTest, LongOperationHoldsActionsAndCloseBox)
{
    // With a client selected every action is enabled beforehand, so that all of them can be
    // expected back at the end.
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
    TfrmMain &f = Form();
    f.show();
    const QList<QAction *> actions = f.ActionListKVR->findChildren<QAction *>();
    {
        // The operation lasts as long as the object lives. Operations may be nested, and the
        // window is released only when the outermost one ends.
        TfrmMain::TLongOperation outer(f);
        {
            TfrmMain::TLongOperation inner(f);
            // A value above 0 brings up the progress bar, and 0 hides it again.
            f.ShowImportProgress(3);
            EXPECT_TRUE(f.dxBarProgress->isVisible());
        }
        // The inner operation has ended, but the outer one still holds the window.
        EXPECT_TRUE(f.IsLongOperationRunning());
        for (QAction *action : actions)
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        // A disabled action ignores the trigger. The close() after it is a second way out that the
        // window itself has to refuse.
        f.actBeenden->trigger();
        f.close();
        EXPECT_TRUE(f.isVisible()) << "nothing closes the window meanwhile";
        f.ShowImportProgress(0);
        EXPECT_FALSE(f.dxBarProgress->isVisible());
    }
    EXPECT_FALSE(f.IsLongOperationRunning());
    for (QAction *action : actions)
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();

    // Set up only now, so that it counts the real close and none of the refused tries.
    QSignalSpy finished(&f, &QDialog::finished);
    f.actBeenden->trigger();
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(finished.size(), 1);
    // The first argument of finished is the dialog's result, and ending the program this way gives
    // mrCancel.
    EXPECT_EQ(finished.at(0).at(0).toInt(), mrCancel);
}

TEST_F(MainWindowTest, TheSessionsEndDuringALongOperationClosesOnceItEnds)
{
    TfrmMain &f = Form();
    f.show();
    QSignalSpy finished(&f, &QDialog::finished);
    {
        TfrmMain::TLongOperation outer(f);
        {
            TfrmMain::TLongOperation inner(f);
            // Asked for while two operations are running, the close is only remembered.
            f.CloseWhenIdle();
        }
        // Gives a close queued too early the chance to show itself: the inner operation has ended
        // and the outer one has not.
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.isVisible()) << "the outer operation still runs";
    }
    EXPECT_TRUE(f.isVisible()) << "the close waits for the operation's own return";
    // The close was put off to the event loop, so the code that ran the operation can still use
    // the window until it returns.
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), mrCancel);

    // An idle window closes at once.
    f.show();
    // With nothing running the window is closed before the call returns, without a turn of the
    // event loop.
    f.CloseWhenIdle();
    EXPECT_FALSE(f.isVisible());
}

TEST_F(MainWindowTest, AltF4EndsFromAnywhereInTheWindow)
{
    TfrmMain &f = Form();
    f.show();
    f.activateWindow();
    // Shortcuts work only in the active window, so the key has to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QSignalSpy finished(&f, &QDialog::finished);
    // Sent to the tool bar rather than to the window itself, to show that the shortcut works from
    // a child too.
    QTest::keyClick(f.Bewegdaten, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(f.isVisible());
    // The window finishes once, not a second time through another handler of the same key.
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(MainWindowTest, ReconnectAfterRestoreOpensButNeverCreates)
{
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
    TfrmMain &f = Form();
    ASSERT_TRUE(f.IsMandantSelected());

    // A restore that failed and left no database behind.
    dmDaten->dbMandant->Close();
    // The file is moved aside after the connection was closed, and the same database is put back
    // for the second half of the test.
    const QString aside = dbPath + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(dbPath, aside));
    f.ReconnectAfterRestore();
    EXPECT_FALSE(QFile::exists(dbPath)) << "no empty database in its place";
    EXPECT_FALSE(dmDaten->dbMandant->Connected());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(),
              QStringLiteral("Die Mandantendatenbank konnte nach der Rücksicherung nicht wieder geöffnet werden."));
    EXPECT_FALSE(messages.Last().Details().isEmpty()) << "the server's message";
    // Without a database the client is dropped as well, which disables the actions bound to it,
    // although the client was selected before.
    EXPECT_FALSE(f.IsMandantSelected());
    EXPECT_FALSE(f.actPersonalErfassen->isEnabled());
    EXPECT_FALSE(f.actDatensicherung->isEnabled());
    EXPECT_EQ(f.labMandant->text(), NoMandant);

    // The restored database in place: opened again, the client comes back.
    messages.Clear();
    // QFile::rename does not overwrite an existing file, so this would fail as well if the
    // reconnect had left a new database behind.
    ASSERT_TRUE(QFile::rename(aside, dbPath));
    f.ReconnectAfterRestore();
    EXPECT_TRUE(dmDaten->dbMandant->Connected());
    EXPECT_TRUE(messages.Messages().empty());
    // The restored database still has client 5 in its settings, and reconnecting loads it without
    // any further call.
    EXPECT_TRUE(f.IsMandantSelected());
    EXPECT_TRUE(f.actPersonalErfassen->isEnabled());
    EXPECT_EQ(f.labMandant->text(), QStringLiteral("Bäckerei Korn (12) - 54290 Trier"));
}

TEST_F(MainWindowTest, StartNoticeOnTheFirstShowOnly)
{
    // Has to exist before the window, which switches the notices on and sets their sizes while it
    // is created.
    CreateShortMessageModule();
    // Runs when the test body ends, before TearDown. The window is therefore destroyed by hand at
    // the end of the test, while the module still exists.
    const auto freeModule = qScopeGuard([] { FreeShortMessageModule(); });
    TfrmMain &f = Form();
    EXPECT_TRUE(ShortMessage->Active());
    EXPECT_EQ(ShortMessage->ImageSize(), 32);
    EXPECT_EQ(ShortMessage->FontSize(), 9);

    TAlertWindowManager *alerts = dmQORShortMessage->AlertWindowManager();
    EXPECT_EQ(alerts->Count(), 0) << "nothing before the window is shown";
    f.show();
    // It follows the window's first paint.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts->Count() == 1; }));
    f.hide();
    f.show();
    QCoreApplication::processEvents();
    // Still the one notice from the first show; the second show has added none.
    EXPECT_EQ(alerts->Count(), 1);
    ShortMessage->CloseAll();
    frm.reset();
}

TEST_F(MainWindowTest, HelpOpensTheManualBesideTheProgram)
{
    QList<QUrl> opened;
    // Records the addresses instead of starting a viewer. The function refers to a local list, so
    // it must be taken out again before the test ends, which the guard below does on every way
    // out.
    SetShellOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    const auto restore = qScopeGuard([] { SetShellOpener({}); });
    TfrmMain &f = Form();
    const QString manual = QCoreApplication::applicationDirPath() + QStringLiteral("/KolvarenDaten.pdf");
    // The first part of the test needs the manual to be absent, and a file left lying there would
    // turn its result around.
    ASSERT_FALSE(QFile::exists(manual));

    f.actInhalt->trigger();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Das Handbuch \"%1\" wurde nicht gefunden.").arg(manual));
    EXPECT_TRUE(opened.isEmpty());

    // Only the file's presence matters here, as nothing reads its content.
    TestEnv::WriteFile(manual, "%PDF-1.4\n");
    const auto remove = qScopeGuard([&] { QFile::remove(manual); });
    f.actInhalt->trigger();
    f.actDokumentaion->trigger();
    // Windows without help of their own (the list window's F1) open it too.
    EXPECT_TRUE(ApplicationHelpContext(80));
    // One entry for each of the three ways: the two menu actions and the call for help from
    // elsewhere.
    EXPECT_EQ(opened, QList<QUrl>(3, QUrl::fromLocalFile(manual)));
    // Still only the message about the missing manual.
    EXPECT_EQ(messages.Messages().size(), 1u);
    frm.reset();
    // The window answers the application's help requests only while it exists; afterwards nobody
    // does, and the call returns false.
    EXPECT_FALSE(ApplicationHelpContext(80));
}

TEST_F(MainWindowTest, DestroyingTheWindowFreesTheDataModule)
{
    Form();
    ASSERT_NE(dmDaten, nullptr);
    // Destroying the window also withdraws it as the main form, so that no pointer to it is left
    // behind.
    frm.reset();
    EXPECT_EQ(dmDaten, nullptr);
    EXPECT_EQ(ApplicationMainForm(), nullptr);
}

} // namespace
