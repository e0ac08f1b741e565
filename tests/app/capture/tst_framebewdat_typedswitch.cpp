// An employee's number typed over the one on show and confirmed with Enter,
// as keys to the main window: while the digits come, the input panel and
// the grid keep their state (greying them out at the first digit and back
// at the Enter repainted every editor of the panel), and the switch paints
// the grid once.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/capture/tcapturegrid.h"

#include <QHash>
#include <QTableView>
#include <QTest>
#include <QWindow>

namespace {

// Counts, per watched widget, its enabled-state changes and its paints;
// and every event the application delivers, to tell when it is idle.
class TWatch : public QObject
{
public:
    void Watch(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *child : root->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    // Runs the event loop until a pass delivers nothing more: every posted
    // update painted.
    void Settle()
    {
        qint64 before = 0;
        do {
            before = FEvents;
            QCoreApplication::processEvents();
        } while (FEvents != before);
    }

    void Clear()
    {
        Enablings.clear();
        Paints.clear();
    }

    QHash<QObject *, int> Enablings;
    QHash<QObject *, int> Paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            ++Enablings[watched];
        else if (event->type() == QEvent::Paint)
            ++Paints[watched];
        return false;
    }

private:
    friend class TAllEvents;
    qint64 FEvents = 0;
};

// Feeds TWatch's idle count from the application's events.
class TAllEvents : public QObject
{
public:
    explicit TAllEvents(TWatch &watch)
        : FWatch(watch)
    {
        qApp->installEventFilter(this);
    }
    ~TAllEvents() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++FWatch.FEvents;
        return false;
    }

private:
    TWatch &FWatch;
};

class TypedSwitchTest : public RowsTest
{
protected:
    // 1001 with one row, 1002 with two; the clerk has chosen 1002 before.
    void SetUp() override
    {
        RowsTest::SetUp();
        StoreRow(900, 51);
        for (const qint64 id : {902, 903})
            Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                                 "KOSTENSTELLE, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                                 "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT, GEAENDERT) values (%1, 102, 72, "
                                 "'2014-02-03', '2014-02-07', 51, 81, 1, 4, 12.5, 0, 0, 5, 0, '2014-02-10 08:00')")
                      .arg(id)});
        ChoosePerson(QStringLiteral("1002"));
    }

    // A key as the clerk's keyboard gives it: to the main window, which
    // routes it to its focus widget.
    void Key(char key) const { QTest::keyClick(main->windowHandle(), key); }
    void Key(Qt::Key key) const { QTest::keyClick(main->windowHandle(), key); }
};

TEST_F(TypedSwitchTest, DigitsTypedOverTheEmployeeOnShowKeepThePanelAndTheGridAndEnterPaintsTheGridOnce)
{
    // A grid that gets more rows than it had lays the new ones out after
    // its first paint and paints once more (the grid model's matter, not
    // the switch's): the paints are counted where the rows do not grow.
    const struct
    {
        const char *from;
        const char *to;
        const char *name;
        int rows;
        bool countPaints;
    } cases[] = {
        {"1001", "1002", "Beispiel, Erika", 2, false},
        {"1002", "1001", "Muster, Max", 1, true},
    };
    // The panel with its editors, the grid and its rows' viewport; the
    // grid's navigator follows the number of rows of whoever is on show.
    TWatch watch;
    const TAllEvents all(watch);
    watch.Watch(frame()->panelEingabe);
    QWidget *const viewport = frame()->cxGridBewDatDBTV1->viewport();
    frame()->cxGridBewDat->installEventFilter(&watch);
    viewport->installEventFilter(&watch);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        ChoosePerson(QLatin1String(c.from));
        ASSERT_TRUE(frame()->panelEingabe->isEnabled());
        ASSERT_TRUE(frame()->cxGridBewDat->isEnabled());
        frame()->edtPersonalNr->setFocus(Qt::TabFocusReason);
        frame()->edtPersonalNr->selectAll();
        watch.Settle();
        watch.Clear();
        for (const char *digit = c.to; *digit; ++digit) {
            SCOPED_TRACE(*digit);
            Key(*digit);
            watch.Settle();
            EXPECT_TRUE(frame()->panelEingabe->isEnabled());
            EXPECT_TRUE(frame()->cxGridBewDat->isEnabled());
            // The number is not his yet: nothing new is begun for the
            // employee on show meanwhile.
            EXPECT_FALSE(frame()->actAnlegen->isEnabled());
        }
        EXPECT_EQ(frame()->edtPersonalNr->text(), QLatin1String(c.to));
        EXPECT_EQ(watch.Paints.value(viewport), 0) << "the digits leave the grid as it is";
        Key(Qt::Key_Return);
        watch.Settle();
        EXPECT_EQ(frame()->edtPersonalName->text(), QLatin1String(c.name));
        EXPECT_EQ(Rows()->RecordCount(), c.rows);
        EXPECT_TRUE(frame()->actAnlegen->isEnabled());
        if (c.countPaints) {
            EXPECT_EQ(watch.Paints.value(viewport), 1);
        }
        for (auto it = watch.Enablings.cbegin(); it != watch.Enablings.cend(); ++it)
            ADD_FAILURE() << it.key()->objectName().toStdString() << " got " << it.value()
                          << " enabled-state changes";
    }
}

} // namespace
