// The query dialog over a real embedded database: the statement it builds,
// the list window it shows (driven from inside its own loop), its results,
// errors, status bar, keys, placement and re-sorting.

#include "framework/db/grids/tsortdef.h"
#include "framework/forms/tapplicationhelp.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tlargeintfield.h"
#include "platform/vcl/tsmallintfield.h"
#include "platform/vcl/tstringfield.h"
#include "tests/framework/db/list/tst_list_fixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>

#include <gtest/gtest.h>

using namespace ListTest;
using msgtest::DriveNextModal;
using msgtest::RunModal;
using B = TQORQueryDlgButton;

namespace {

// Centres of rectangles of odd and even sizes differ by a pixel at most.
void ExpectCentred(const QRect &inner, const QRect &outer)
{
    // The limit of 2 allows one pixel on each axis. For example, squares of 10 and 11 pixels that
    // both start at 0 have their centres at 4 and 5, a distance of 1 + 1.
    EXPECT_LE((inner.center() - outer.center()).manhattanLength(), 2)
        << inner.center().x() << "," << inner.center().y() << " vs " << outer.center().x() << "," << outer.center().y();
}

// Person rows with persistent fields, sorted by NAME.
struct PersonList : TListData
{
    // N and AKTIV are columns of the table but get no field here. Creating a field with the query
    // as its argument is what adds it to the data set, so tests can add further ones before they
    // run the list.
    PersonList()
    {
        Table(QStringLiteral("PERSON"), {"ID", "NAME", "VORNAME", "N", "AKTIV"});
        new TLargeintField(query, QStringLiteral("ID"));
        new TStringField(query, QStringLiteral("NAME"), 30);
        new TStringField(query, QStringLiteral("VORNAME"), 30);
    }

    // Opens the list and runs drive inside its modal loop. The drive has to end the window, or
    // ExecuteWithValues does not return. The result is 1 for a take-over and 0 for a cancel;
    // without a values pointer the picked values are dropped.
    int Run(const std::function<void(TFormQueryDialog *)> &drive, QVariant *values = nullptr,
            const QString &fields = QString())
    {
        QVariant ignored;
        return RunModal<TFormQueryDialog>(
            [&] { return int(query->ExecuteWithValues(fields, values ? *values : ignored)); }, drive);
    }
};

// Checks the text functions alone, without a database connection. The select statement, the order
// by list and the sort definition are each compared separately, since BuildSelectSQL does not
// include the order.
TEST(QueryDialog, BuildsItsStatement)
{
    struct Case
    {
        const char *what;
        bool fields;
        bool distinct;
        const char *orderBy;
        const char *collate;
        const char *select;
        const char *order;
        const char *all;
        const char *desc;
        bool ixDescending;
    };
    // A collation goes between field and direction: "NAME desc" becomes "NAME collate DE_DE desc".
    // In a mixed order the descending fields are listed by name, but when every field descends the
    // list is empty and ixDescending is set instead. An item that brings its own collate is left
    // out of the built order, yet stays in the sort definition.
    const Case cases[] = {
        {"no data fields", false, false, "", "", "select * from PERSON", "", "", "", false},
        {"distinct", false, true, "", "", "select distinct * from PERSON", "", "", "", false},
        {"flag field", true, false, "", "", "select ID, NAME, VORNAME, cast(AKTIV as integer) as AKTIV from PERSON", "", "",
         "", false},
        {"collated order", true, false, "NAME desc, VORNAME", "DE_DE",
         "select ID, NAME, VORNAME, cast(AKTIV as integer) as AKTIV from PERSON",
         "NAME collate DE_DE desc, VORNAME collate DE_DE", "NAME;VORNAME", "NAME", false},
        {"all descending", true, false, "NAME DESC, VORNAME DESCENDING", "",
         "select ID, NAME, VORNAME, cast(AKTIV as integer) as AKTIV from PERSON", "NAME DESC, VORNAME DESCENDING",
         "NAME;VORNAME", "", true},
        {"collation item dropped", true, false, "NAME collate DE_DE, ID", "",
         "select ID, NAME, VORNAME, cast(AKTIV as integer) as AKTIV from PERSON", "ID", "NAME collate DE_DE;ID", "",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TQORIBQueryDialog query;
        query.SetTableName(QStringLiteral("PERSON"));
        query.SetDistinct(c.distinct);
        query.SetCollate(QString::fromLatin1(c.collate));
        // With fields present the select list names them in order of creation instead of using
        // "*". The Tag of 1 on AKTIV marks it as a flag, which is selected through a cast to
        // integer.
        if (c.fields) {
            new TLargeintField(&query, QStringLiteral("ID"));
            new TStringField(&query, QStringLiteral("NAME"), 30);
            new TStringField(&query, QStringLiteral("VORNAME"), 30);
            (new TSmallintField(&query, QStringLiteral("AKTIV")))->SetTag(1);
        }
        EXPECT_EQ(query.BuildSelectSQL(), QString::fromLatin1(c.select));
        EXPECT_EQ(query.BuildOrderBy(QString::fromLatin1(c.orderBy)), QString::fromLatin1(c.order));
        TSortDef def;
        query.SetSortDefFromOrderBy(def, QString::fromLatin1(c.orderBy));
        EXPECT_EQ(def.AllFields(), QString::fromLatin1(c.all));
        EXPECT_EQ(def.DescFields(), QString::fromLatin1(c.desc));
        EXPECT_EQ(def.IdxOpts().testFlag(ixDescending), c.ixDescending);
    }
}

// Runs the list twice on the same query object, first with a take-over and then with a cancel, so
// the first run must leave nothing behind that hinders the second.
TEST(QueryDialog, AClerksPickByKeyboard)
{
    ScriptedMsgDlg messages;
    PersonList l;
    auto *n = new TStringField(l.query, QStringLiteral("N"), 30);
    // The list is sorted by N, which is invisible, while the calculated CALC_N carries the same
    // text. Typing must still find the row.
    n->SetVisible(false);
    auto *calc = new TStringField(l.query, QStringLiteral("CALC_N"), 30);
    calc->SetFieldKind(fkCalculated);
    l.query->OnCalcFields = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("CALC_N"))->SetAsString(ds->FieldByName(QStringLiteral("N"))->AsString());
    };
    l.query->SetOrderBy(QStringLiteral("N"));
    int created = 0;
    // Runs while the list is still in its own modal loop. The form has to be centred on the list
    // window, and reject ends the nested loop so that the next key can reach the list.
    l.query->DlgAnlegen = [&](QObject *) {
        RunModal<TBasisForm>([&] { return l.owner.exec(); }, [&](TBasisForm *form) {
            ExpectCentred(form->geometry(), l.query->ListWindow()->geometry());
            ++created;
            form->reject();
        });
    };
    int helped = 0;
    // The handler is global and refers to the local counter. It is removed straight after the run,
    // since a later help call would otherwise use a variable that no longer exists.
    SetApplicationHelpProc([&](int context) {
        EXPECT_EQ(context, 80);
        ++helped;
    });
    QVariant values;
    const int taken = l.Run(
        [&](TFormQueryDialog *window) {
            QWidget *grid = window->dsList->DBGrid;
            Type(grid, QStringLiteral("mü"));
            EXPECT_EQ(l.query->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Müller"));
            // Order matters: Insert and F1 leave the list open and the cursor on the found row,
            // and Return then takes that row over and closes the window.
            Key(grid, Qt::Key_Insert);
            Key(grid, Qt::Key_F1);
            Key(grid, Qt::Key_Return);
        },
        &values, QStringLiteral("ID,NAME"));
    SetApplicationHelpProc(nullptr);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(helped, 1);
    // The values come in the order of the requested field list "ID,NAME", with the ID as a 64-bit
    // number.
    EXPECT_EQ(values.toList(), QVariantList({QVariant(qint64(32)), QVariant(QStringLiteral("Müller"))}));
    // Once the call has returned, the query must be closed and its transaction ended.
    EXPECT_FALSE(l.query->Active());
    EXPECT_FALSE(l.tr.Active());

    const int cancelled = RunModal<TFormQueryDialog>(
        [&] {
            QVariant v;
            bool r = l.query->ExecuteWithValues(QString(), v);
            EXPECT_TRUE(v.isNull());
            return int(r);
        },
        [&](TFormQueryDialog *window) {
            // The dialog ends with code 3 on cancel, while ExecuteWithValues reports false. The
            // connection has to be made before Escape, because that key finishes the dialog.
            QObject::connect(window, &QDialog::finished, [](int result) { EXPECT_EQ(result, 3); });
            Key(window->dsList->DBGrid, Qt::Key_Escape);
        });
    EXPECT_EQ(cancelled, 0);
}

// An unknown result field is reported but does not spoil the take-over. Its place in the list
// stays, filled with an invalid value, so the other values keep their positions.
TEST(QueryDialog, ResultFieldsThatAreNoFieldsAreNamed)
{
    ScriptedMsgDlg messages;
    PersonList l;
    QVariant values;
    l.Run([](TFormQueryDialog *window) { window->dsList->tbApply->trigger(); }, &values, QStringLiteral("NAME,XYZ"));
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("SQL-Dialog, Feld \"XYZ\" nicht gefunden."));
    ASSERT_EQ(values.toList().size(), 2);
    EXPECT_EQ(values.toList()[0].toString(), QStringLiteral("Abel"));
    EXPECT_FALSE(values.toList()[1].isValid());
}

// The rows are clicked in the order 0, 2, 1, and their IDs come back as 31, 33, 32. MultiValues
// thus follows the order of selection and not that of the rows.
TEST(QueryDialog, TakeOverCollectsTheSelectedRows)
{
    PersonList l;
    l.query->SetMultiField(QStringLiteral("ID"));
    EXPECT_TRUE(RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
        QAbstractItemView *grid = window->dsList->DBGrid;
        // The first click has no modifier and starts a new selection; the Ctrl clicks add to it.
        for (int row : {0, 2, 1})
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, row == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              grid->visualRect(grid->model()->index(row, 1)).center());
        EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 3);
        window->dsList->tbApply->trigger();
    }));
    EXPECT_EQ(l.query->MultiValues(), QStringLiteral("31,33,32"));
}

TEST(QueryDialog, ATableThatCannotOpenIsReported)
{
    ScriptedMsgDlg messages;
    TListData l;
    l.query->SetTableName(QStringLiteral("NO_SUCH_TABLE"));
    // No window has to be driven here: Execute fails on opening, shows the message and returns
    // false by itself.
    EXPECT_FALSE(l.query->Execute());
    const QString text = messages.Last().Text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Die Tabelle NO_SUCH_TABLE konnte nicht geöffnet werden.\r\r"))) << Str(text);
    EXPECT_TRUE(text.contains(QStringLiteral("NO_SUCH_TABLE"))) << Str(text);
    // Skips the two carriage returns and compares the reason with its own upper-case form, so it
    // must not contain a lower-case letter.
    EXPECT_EQ(text.mid(text.indexOf(QStringLiteral("\r\r")) + 2), text.mid(text.indexOf(QStringLiteral("\r\r")) + 2).toUpper());
    EXPECT_FALSE(l.tr.Active());
}

TEST(QueryDialog, StatusBarTellsPositionAndCount)
{
    struct Case
    {
        TQORIBQueryDialogOptions options;
        int rows;
        int moveBy;
        const char *expected;
    };
    // With 600 rows the list knows only a lower bound, hence "mehr als", and a move by 4 from
    // record 1 gives record 5. With qdoAskRecordCount the exact total of 128 is shown.
    const Case cases[] = {
        {qdoShowRecNo | qdoShowRecordCount, 600, 4, "Satz: 5 von mehr als %1"},
        {qdoShowRecordCount | qdoAskRecordCount, 128, 0, "Sätze: 128"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        TListData l;
        // The rows are written through a separate session and must be committed before the list
        // opens, or its transaction would not see them.
        DbTest::Session s(l.db.DatabaseName());
        for (int i = 0; i < c.rows; ++i)
            s.Exec(QStringLiteral("insert into VORLAGEN values (%1, 'V%1', null)").arg(100 + i));
        s.tr.Commit();
        l.query->SetTableName(QStringLiteral("VORLAGEN"));
        l.query->SetOptions(DefaultQueryDialogOptions | c.options);
        RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
            l.query->MoveBy(c.moveBy);
            QString expected = QString::fromUtf8(c.expected);
            // The bound depends on how many rows have been fetched, so it is read from the query
            // at this point. The second text has no placeholder, and arg would log a warning for
            // it.
            if (expected.contains(QStringLiteral("%1")))
                expected = expected.arg(l.query->RecordCount());
            EXPECT_EQ(window->StatusBar->currentMessage(), expected);
            EXPECT_LT(l.query->RecordCount(), 601);
            window->dsList->tbCancel->trigger();
        });
    }
}

TEST(QueryDialog, ARefusedDeleteShowsTheServersReason)
{
    ScriptedMsgDlg messages;
    TListData l;
    l.Table(QStringLiteral("LOHNART"), {"ID", "MANDANTID", "LOHNART", "BEZEICHNUNG"});
    // The order by ID makes Last land on the wage type with the highest ID, the one whose deletion
    // the server refuses.
    l.query->SetOrderBy(QStringLiteral("ID"));
    l.query->DlgLoeschen = [&](QObject *) { l.query->Delete(); };
    RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
        l.query->Last();
        // EAbort means that the error has been shown already and that the action just stops. The
        // list stays open afterwards, so it still has to be cancelled.
        EXPECT_THROW(window->dsList->ClickIfEnabled(window->dsList->tbDelete), EAbort);
        window->dsList->tbCancel->trigger();
    });
    ASSERT_FALSE(messages.Messages().empty());
    const QString text = messages.Last().Text();
    EXPECT_FALSE(text.isEmpty());
    // The clerk must not see the server's raw constraint text, but a message must be there.
    EXPECT_FALSE(text.contains(QStringLiteral("violation of FOREIGN KEY"), Qt::CaseInsensitive)) << Str(text);
    EXPECT_EQ(l.Count(QStringLiteral("LOHNART")), 2);
}

// Print has an event but is not in the set, and Edit is shown but disabled, so Alt+P and Alt+B
// must do nothing.
TEST(QueryDialog, AcceleratorsClickOnlyShownEnabledButtons)
{
    PersonList l;
    QStringList calls;
    l.query->DlgAnlegen = [&](QObject *) { calls << "A"; };
    l.query->DlgBearbeiten = [&](QObject *) { calls << "B"; };
    l.query->DlgLoeschen = [&](QObject *) { calls << "L"; };
    l.query->DlgDrucken = [&](QObject *) { calls << "P"; };
    l.query->DlgHelfen = [&](QObject *) { calls << "H"; };
    l.query->SetButtons({B::btnAnlegen, B::btnBearbeiten, B::btnLoeschen, B::btnHelfen, B::btnAbbrechen});
    l.query->OnButtonEnable = [](QObject *, B b, bool &enable) { enable = b != B::btnBearbeiten; };
    RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
        QWidget *grid = window->dsList->DBGrid;
        for (int key : {Qt::Key_A, Qt::Key_B, Qt::Key_D, Qt::Key_L, Qt::Key_I, Qt::Key_E, Qt::Key_P, Qt::Key_H})
            Key(grid, key, Qt::AltModifier);
        Key(window->dsList->edtSearch, Qt::Key_Delete, Qt::ControlModifier);
        window->dsList->tbCancel->trigger();
    });
    EXPECT_EQ(calls, QStringList({"A", "L", "H", "L"}));
}

TEST(QueryDialog, ListSizeAndOwnerPlacement)
{
    PersonList l;
    l.query->DlgBearbeiten = [&](QObject *) {
        RunModal<TBasisForm>([&] { return l.owner.exec(); }, [&](TBasisForm *form) {
            ExpectCentred(form->geometry(), l.query->ListWindow()->geometry());
            form->reject();
        });
    };
    RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(window->width(), window->CalcGridWidth());
        // At most 70 percent of the work area's height may be used: 700 pixels of 1000, for
        // example.
        EXPECT_LE(window->height(), int(0.7 * work.height()));
        TQORDBGridSort *grid = window->dsList->DBGrid;
        // Header and viewport together must match the height of whole rows, so that no row is cut
        // off at the bottom.
        EXPECT_EQ(grid->horizontalHeader()->height() + grid->viewport()->height(), grid->WholeRowsHeight());
        ExpectCentred(window->geometry(), work);
        // Moves the list away from the screen's centre, so that the checks on the owner and on the
        // edit form cannot pass merely because everything is centred on the screen.
        window->move(window->pos() + QPoint(40, 30));
        ExpectCentred(l.owner.geometry(), window->geometry());
        window->dsList->tbEdit->trigger();
        window->dsList->tbCancel->trigger();
    });
}

TEST(QueryDialog, ATitleClickReordersAndTheNextCallStartsSo)
{
    PersonList l;
    l.query->SetOrderBy(QStringLiteral("NAME"));
    QString layout;
    RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
        TQORDBGridSort *grid = window->dsList->DBGrid;
        grid->SortByColumn(grid->ColumnIndexOfField(QStringLiteral("VORNAME")), false);
        // The comparison is case-sensitive: sorting in the open list writes "ORDER BY" in
        // capitals, while the next Execute builds the statement with "order by". The two spellings
        // show which path made the text.
        EXPECT_TRUE(l.query->SQL().contains(QStringLiteral("ORDER BY VORNAME"))) << Str(l.query->SQL());
        EXPECT_EQ(l.query->FieldByName(QStringLiteral("VORNAME"))->AsString(), QStringLiteral("Anna"));
        // An unusual width makes the layout differ from the default, so finding it again in the
        // second run shows that it was kept.
        grid->Column(1)->SetWidth(123);
        layout = grid->ColumnLayout();
        window->dsList->tbCancel->trigger();
    });
    // Closing the list, even by cancel, stores the order and the column layout in the query
    // object. The second Execute starts from these.
    EXPECT_EQ(l.query->OrderBy(), QStringLiteral("VORNAME"));
    EXPECT_EQ(l.query->GridLayout(), layout);
    RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
        EXPECT_TRUE(l.query->SQL().contains(QStringLiteral("order by VORNAME"))) << Str(l.query->SQL());
        EXPECT_EQ(window->dsList->SortDef()->AllFields(), QStringLiteral("VORNAME"));
        EXPECT_EQ(window->dsList->DBGrid->ColumnLayout(), layout);
        window->dsList->tbCancel->trigger();
    });
}

TEST(QueryDialog, EditEventsHideCloseAndSwallowTheirErrors)
{
    struct Case
    {
        const char *what;
        TQORIBQueryDialogOptions options;
        bool throws;
        bool hiddenDuringEdit;
        bool closed;
    };
    // The window is hidden only during the event, or closed after it, depending on the option. In
    // the last case the exception must not leave the list: it becomes one message and the window
    // stays open.
    const Case cases[] = {
        {"plain", {}, false, false, false},
        {"hidden while editing", qdoHideByEdit, false, true, false},
        {"closed after editing", qdoCloseAfterEdit, false, false, true},
        {"an error is shown", {}, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMsgDlg messages;
        PersonList l;
        l.query->SetOptions(DefaultQueryDialogOptions | c.options);
        bool visibleDuringEdit = false;
        l.query->DlgBearbeiten = [&](QObject *sender) {
            // The event's sender has to be a widget for this cast; its visibility is noted while
            // the edit is running.
            visibleDuringEdit = static_cast<QWidget *>(sender)->isVisible();
            if (c.throws)
                throw Exception(QStringLiteral("Kaputt."));
        };
        int result = 0;
        RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
            QObject::connect(window, &QDialog::finished, [&](int r) { result = r; });
            window->dsList->tbEdit->trigger();
            EXPECT_EQ(window->isVisible(), !c.closed);
            // A list closed by its option has already ended its loop; in the other cases the test
            // has to end it.
            if (window->isVisible())
                window->dsList->tbCancel->trigger();
        });
        EXPECT_EQ(visibleDuringEdit, !c.hiddenDuringEdit);
        // Code 2 stands for closing after an edit and 3 for the cancel above, so the result tells
        // which of the two ended the window.
        EXPECT_EQ(result, c.closed ? 2 : 3);
        EXPECT_EQ(messages.Messages().size(), c.throws ? 1u : 0u);
        if (c.throws) {
            EXPECT_EQ(messages.Last().Text(), QStringLiteral("Kaputt."));
        }
    }
}

TEST(QueryDialog, StripesLeaveTheFocusedHighlightAlone)
{
    PersonList l;
    l.query->SetMulticolor(true);
    // The background is passed by reference, in and out, so it is reset before each call. Row 1
    // gets the stripe colour, row 2 stays white, and a highlighted cell in the focused grid keeps
    // its colour.
    RunModal<TFormQueryDialog>([&] { return int(l.query->Execute()); }, [&](TFormQueryDialog *window) {
        QFont font;
        const QColor highlight(Qt::darkBlue);
        QColor text = Qt::white;
        QColor background = highlight;
        window->activateWindow();
        // The check is about the focused highlight, and a grid in an inactive window has no focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        window->dsList->DBGrid->setFocus();
        window->StripeCellParams(1, font, text, background, true);
        EXPECT_EQ(background, highlight);
        background = Qt::white;
        window->StripeCellParams(1, font, text, background, false);
        EXPECT_EQ(background, QColor(0xEF, 0xF2, 0xF5));
        background = Qt::white;
        window->StripeCellParams(2, font, text, background, false);
        EXPECT_EQ(background, QColor(Qt::white));
        window->dsList->tbCancel->trigger();
    });
}

} // namespace
