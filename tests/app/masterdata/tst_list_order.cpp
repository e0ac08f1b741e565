// Every master-data list opens sorted by its first column, numbers kept as
// text sorted as numbers and codes with a letter after them, so that a number typed over the list as it opens
// finds its row: the wage types, cost centres, cost units, employees and
// places, opened from the main window's menu.

#include "framework/db/grids/tqordbgridsort.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

class ListOrderTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        QStringList rows{QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (5, 5, 'Fünf')"),
                         QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (71, '2024-03-01')")};
        // Inserted out of order; the other client's 9 is not listed.
        const char *const numbers[] = {"100", "9", "2", "101", "10", "1", "11"};
        qint64 id = 1000;
        for (const char *number : numbers) {
            const QString n = QString::fromLatin1(number);
            const QString padded = n.rightJustified(10, QLatin1Char(' '));
            const qint64 first = id + 1;
            id += 4;
            rows << QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, MANDANTID) "
                                   "values (%1, '%2', 'Lohnart %3', 'Brutto', 'G', 5)")
                        .arg(first)
                        .arg(padded, n)
                 << QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                                   "values (%1, '%2', 'Stelle %2', 1, 5)")
                        .arg(first + 1)
                        .arg(n)
                 << QStringLiteral("insert into KVR_KTR (ID, KOSTENTRAEGER, BEZEICHNUNG, AKTIV, MANDANTID) "
                                   "values (%1, '%2', 'Träger %2', 1, 5)")
                        .arg(first + 2)
                        .arg(n)
                 << QStringLiteral("insert into KVR_PERSONAL (ID, PERSONALNR, NAME, VORNAME, ABRMONAT, MANDANTID, "
                                   "AKTIV) values (%1, '%2', 'Muster %2', 'Max', 71, 5, 1)")
                        .arg(first + 3)
                        .arg(n);
        }
        // A number with a letter keeps no list from opening.
        rows << QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, MANDANTID) "
                               "values (1999, '        U1', 'Urlaub', 'Brutto', 'U', 5)")
             << QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, MANDANTID) "
                               "values (2000, '         9', 'Fremd', 'Brutto', 'G', 6)")
             << QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (6, 6, 'Sechs')");
        for (const char *plz : {"54290", "10115", "09111", "80331"})
            rows << QStringLiteral("insert into ORTE (ID, PLZ, ORTSNAME) values (%1, '%2', 'Ort %2')")
                        .arg(++id)
                        .arg(QLatin1String(plz));
        Exec(rows);
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("71"));
        main->ReloadErfassungsmaske();
    }

    // The first column's texts from the top, as the grid shows them when
    // scrolled down to its end.
    static QStringList FirstColumn(TFormQueryDialog *window)
    {
        QAbstractItemModel *model = window->dsList->DBGrid->model();
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }

    // The first column's text of the highlighted row.
    static QString Highlighted(TFormQueryDialog *window)
    {
        const QTableView *grid = window->dsList->DBGrid;
        const QModelIndexList rows = grid->selectionModel()->selectedRows();
        return rows.size() == 1 ? grid->model()->index(rows.front().row(), 0).data().toString() : QString();
    }

    // Keys as the clerk gives them: to the list window, which routes them.
    static void TypeToWindow(TFormQueryDialog *window, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        QCoreApplication::processEvents();
    }
};

TEST_F(ListOrderTest, ATypedNumberFindsItsRowInEveryListAsItOpens)
{
    const QStringList numbers{QStringLiteral("1"),  QStringLiteral("2"),   QStringLiteral("9"),  QStringLiteral("10"),
                              QStringLiteral("11"), QStringLiteral("100"), QStringLiteral("101")};
    const struct
    {
        const char *name;
        QAction *action;
        QStringList order;
        // Typed one after the other, and the row each makes current.
        QStringList typed;
        QStringList found;
    } lists[] = {
        {"Lohnarten", main->actLohnartErfassen,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
          QStringLiteral("100"), QStringLiteral("101"), QStringLiteral("U1")},
         {"9", "1", "10", "100", "U"},
         {"9", "1", "10", "100", "U1"}},
        {"Kostenstellen", main->actKostenstellenErfassen, numbers, {"9", "1", "10"}, {"9", "1", "10"}},
        {"Kostenträger", main->actKostentraegerErfassen, numbers, {"9", "1", "10"}, {"9", "1", "10"}},
        {"Personal", main->actPersonalErfassen, numbers, {"9", "1", "10"}, {"9", "1", "10"}},
        {"Orte", main->actOrtErfassen,
         {QStringLiteral("09111"), QStringLiteral("10115"), QStringLiteral("54290"), QStringLiteral("80331")},
         {"5", "8"},
         {"54290", "80331"}},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.name);
        RunAction(list.action, [&](TFormQueryDialog *window) {
            Activate(window);
            EXPECT_EQ(QApplication::focusWidget(), Grid(window));
            EXPECT_EQ(FirstColumn(window), list.order);
            for (qsizetype i = 0; i < list.typed.size(); ++i) {
                SCOPED_TRACE(list.typed[i].toStdString());
                TypeToWindow(window, list.typed[i]);
                EXPECT_EQ(Highlighted(window), list.found[i]);
                EXPECT_EQ(window->dsList->edtSearch->text().toUpper(), list.typed[i]);
                for (qsizetype k = 0; k < list.typed[i].size(); ++k)
                    QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
            }
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        });
    }
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
