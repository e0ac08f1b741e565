// Typing into the capture frame's editors in the shown main window: finds,
// picks, the frame's shortcuts, the exit of the last editor and the grid's
// navigator.

#include "framework/db/grids/tqordbgridsort.h"
#include "tests/app/capture/tst_framebewdat_panel_fixture.h"

namespace {

// Each test sends real key events to an editor and then compares the places the entry lands in:
// the number field, the key field, the name label and the collected messages. The fixture leaves
// an appended row of employee 1001 being edited, so a test that needs other rows or another panel
// layout cancels that row first and opens the rows again. Enter comes before typing because it
// activates the window and asserts that the focus arrived. Pick lists are modal, so one callback
// presses F3 and a second one works the open list.
TEST_F(PanelTypingTest, TheWageTypeEditorStoresTheNumberPaddedAndTheGridShowsItTrimmed)
{
    // The number is stored right-aligned in ten characters, here eight blanks and "12", which is
    // the form the field is expected to hold after typing just "12".
    Exec({QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                         "values (83, '        12', 'Zuschlag', 'Brutto', 'STD', 0, 5)")});
    Enter("LOHNART");
    Type(QStringLiteral("12"));
    // Leaving the editor is what passes the typed text on, so the fields are read only after Tab.
    Press(Qt::Key_Tab);
    EXPECT_EQ(Field("LOHNARTNUMMER")->AsString(), QString(8, QLatin1Char(' ')) + QStringLiteral("12"));
    EXPECT_EQ(Field("LOHNART")->AsLargeInt(), 83);
    EXPECT_EQ(PanelLabel(QStringLiteral("lbldbLOHNART"))->text(), QStringLiteral("Zuschlag"));
    EXPECT_TRUE(messages.Messages().empty());
    TDataSetTableModel *model = frame()->cxGridBewDatModel;
    // The column is looked up through the field, so the check does not depend on the order of the
    // columns; the assertion keeps a negative column out of index().
    const int column = model->FieldColumn(Field("LOHNARTNUMMER"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(model->index(model->CurrentRow(), column).data().toString(), QStringLiteral("12"));
    EXPECT_EQ(static_cast<QLineEdit *>(Editor("LOHNART"))->text(), QStringLiteral("12"));

    // An emptied editor leaves no number of blanks behind.
    Field("LOHNARTNUMMER")->SetEditText(QString());
    // Padding an empty text like a number would give ten blanks, a value that looks empty but is
    // not null.
    EXPECT_TRUE(Field("LOHNARTNUMMER")->IsNull());
}

// F3 on the wage type, "9" typed over the list as it opens (sorted by
// number) and Enter: wage type 9 is taken, not the first row.
TEST_F(PanelTypingTest, TheWageTypePickFindsATypedNumber)
{
    Exec({QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                         "values (83, '         9', 'Urlaub', 'Brutto', 'U', 0, 5)"),
          QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                         "values (84, '        10', 'Zuschlag', 'Brutto', 'STD', 0, 5)")});
    // Key 82 is not inserted above, so it comes from the base data. The three keys differ, so a
    // value left over from the previous pass cannot satisfy the next one in the shared row.
    const struct
    {
        const char *typed;
        qint64 key;
        const char *name;
    } cases[] = {{"9", 83, "Urlaub"}, {"10", 84, "Zuschlag"}, {"2", 82, "Gehalt"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Enter("LOHNART");
        // The key click returns only once the modal list has closed, so typing and Return have to
        // happen in the second callback while the list is open.
        msgtest::RunModal<TFormQueryDialog>(
            [] {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
                return 0;
            },
            [&](TFormQueryDialog *window) {
                TQORDBGridSort *grid = window->dsList->DBGrid;
                ListTest::Type(grid, QString::fromLatin1(c.typed));
                ListTest::Key(grid, Qt::Key_Return);
            });
        QCoreApplication::processEvents();
        EXPECT_EQ(Field("LOHNART")->AsLargeInt(), c.key);
        EXPECT_EQ(Field("LOHNARTNUMMER")->AsString().trimmed(), QString::fromLatin1(c.typed));
        EXPECT_EQ(PanelLabel(QStringLiteral("lbldbLOHNART"))->text(), QString::fromLatin1(c.name));
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PanelTypingTest, AFindTakesAKnownNumberClearsForNothingAndRefusesAnUnknownOne)
{
    // Each kind goes through three steps in the same row, and their order matters: a known number
    // fills the fields, an emptied editor clears them, and an unknown number then meets empty
    // fields, so a null afterwards shows that "999" was not stored.
    const struct
    {
        const char *feldName;
        const char *numberField;
        const char *number;
        qint64 key;
        const char *name;
    } kinds[] = {
        {"KOSTENSTELLE", "KSTNUMMER", "100", 51, "Verwaltung"},
        {"KOSTENTRAEGER", "KTRNUMMER", "10", 61, "Auftrag"},
    };
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.feldName);
        const QString nameLabel = QStringLiteral("lbldb") + QString::fromLatin1(kind.feldName);
        Enter(kind.feldName);
        TypeEnter(QString::fromLatin1(kind.number));
        EXPECT_EQ(Field(kind.numberField)->AsString(), QString::fromLatin1(kind.number));
        EXPECT_EQ(Field(kind.feldName)->AsLargeInt(), kind.key);
        EXPECT_EQ(PanelLabel(nameLabel)->text(), QString::fromLatin1(kind.name));

        Enter(kind.feldName);
        // Without a selection, Delete would remove at most the one character after the cursor.
        static_cast<QLineEdit *>(Editor(kind.feldName))->selectAll();
        Press(Qt::Key_Delete);
        Press(Qt::Key_Tab);
        EXPECT_TRUE(Field(kind.numberField)->IsNull());
        EXPECT_TRUE(Field(kind.feldName)->IsNull());
        EXPECT_TRUE(PanelLabel(nameLabel)->text().isEmpty());
        EXPECT_TRUE(messages.Messages().empty());

        Enter(kind.feldName);
        Type(QStringLiteral("999"));
        Press(Qt::Key_Tab);
        QCoreApplication::processEvents();
        // An assertion rather than an expectation, because the next line reads the last message
        // and needs one to exist.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Eingabe \"999\" ist nicht korrekt."));
        EXPECT_EQ(QApplication::focusWidget(), Editor(kind.feldName));
        EXPECT_TRUE(Field(kind.numberField)->IsNull());
        // The refused text is removed and the messages are emptied before the next kind, whose
        // Enter moves the focus out of this editor; otherwise "999" would still be there to be
        // looked up and the count of one would no longer hold.
        static_cast<QLineEdit *>(Editor(kind.feldName))->clear();
        messages.Clear();
    }
}

TEST_F(PanelTypingTest, APickedCostCentreIsTakenWithItsNameAndOneWithoutANameIsNot)
{
    Exec({QStringLiteral("update KVR_KST set BEZEICHNUNG = '' where ID = 52")});
    Exec({QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                         "values (53, '300', 'Alt', 0, 5)")});
    // The passes build on each other: the first takes 51, and the other two must leave number
    // "100", key 51 and its name as they are.
    const struct
    {
        qint64 pick;
        qint64 remembered;
        const char *number;
        qint64 key;
        const char *name;
    } cases[] = {
        {51, 0, "100", 51, "Verwaltung"},
        // Without a name: nothing changes.
        {52, 51, "100", 51, "Verwaltung"},
        // Inactive ones are not offered.
        {53, 51, "100", 51, "Verwaltung"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pick);
        Enter("KOSTENSTELLE");
        // F3 opens the pick list of the active cost centres.
        msgtest::RunModal<TFormQueryDialog>(
            [] {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
                return 0;
            },
            [&](TFormQueryDialog *window) {
                TQORIBQueryDialog *list = List("ibdsKostenstelle");
                ASSERT_NE(list, nullptr);
                // On the first pass the field is still empty and nothing is remembered, so there
                // is no row to expect the list on.
                if (c.remembered) {
                    EXPECT_EQ(list->FieldByName(QStringLiteral("ID"))->AsLargeInt(), c.remembered);
                }
                // 52 is in the list and gets Return, so its refusal comes after the choice. 53 is
                // not found, so the window is closed without choosing.
                if (list->Locate(QStringLiteral("ID"), c.pick))
                    ListTest::Key(Grid(window), Qt::Key_Return);
                else
                    window->done(2);
            });
        QCoreApplication::processEvents();
        // The remembered ID is the one from before the pick: the first pass ends with 51 in the
        // field but still 0 remembered, and the next list then opens on 51.
        EXPECT_EQ(frame()->RememberedKostenstelleID(), c.remembered);
        EXPECT_EQ(Field("KSTNUMMER")->AsString(), QString::fromLatin1(c.number));
        EXPECT_EQ(Field("KOSTENSTELLE")->AsLargeInt(), c.key);
        EXPECT_EQ(PanelLabel(QStringLiteral("lbldbKOSTENSTELLE"))->text(), QString::fromLatin1(c.name));
    }
}

TEST_F(PanelTypingTest, EachEnabledShortcutOfTheFrameRunsItsActionOnceADisabledOneIsTheMenus)
{
    TframeBewdat *f = frame();
    QAction *const actions[] = {f->actSpeichern, f->actVerwerfen, f->actAnlegen, f->actBearbeiten};
    // Only the keys are looked at here, not what the actions do.
    for (QAction *action : actions)
        QObject::disconnect(action, &QAction::triggered, f, nullptr);
    EXPECT_EQ(f->actSpeichern->shortcuts(),
              QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::ALT | Qt::Key_S)}));

    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QAction *action;
    } cases[] = {
        {Qt::Key_S, Qt::ControlModifier, f->actSpeichern}, {Qt::Key_S, Qt::AltModifier, f->actSpeichern},
        {Qt::Key_A, Qt::AltModifier, f->actVerwerfen},     {Qt::Key_N, Qt::ControlModifier, f->actAnlegen},
        {Qt::Key_F2, Qt::NoModifier, f->actBearbeiten},
    };
    for (const char *feldName : {"ANFANGSDATUM", "KOSTENSTELLE", "ARBEITSSTUNDEN"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(feldName) + " " + QKeySequence(c.key | c.modifiers).toString().toStdString());
            Enter(feldName);
            int counts[std::size(actions)] = {};
            std::vector<QMetaObject::Connection> spies;
            // All the actions are watched, not just the expected one, so a key that also sets off
            // a second action is noticed. For Alt+S the counts must be 1, 0, 0, 0.
            for (size_t i = 0; i < std::size(actions); ++i) {
                actions[i]->setEnabled(true);
                spies.push_back(QObject::connect(actions[i], &QAction::triggered, [&counts, i] { ++counts[i]; }));
            }
            QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
            QCoreApplication::processEvents();
            // The lambdas hold a reference to counts, which ends with this pass, so the
            // connections must be cut before then.
            for (const auto &spy : spies)
                QObject::disconnect(spy);
            for (size_t i = 0; i < std::size(actions); ++i)
                EXPECT_EQ(counts[i], actions[i] == c.action ? 1 : 0) << actions[i]->objectName().toStdString();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            // Alt+S is also the mnemonic of this menu, so the enabled action has to win over it.
            EXPECT_FALSE(main->mnuStammdaten->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), Editor(feldName));
        }
    }

    // A disabled action's key goes on to the menu bar: Alt+S opens
    // "&Stammdaten" and types nothing into the editor.
    f->actSpeichern->setEnabled(false);
    Enter("ANFANGSDATUM");
    const QString text = static_cast<QLineEdit *>(Editor("ANFANGSDATUM"))->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), main->mnuStammdaten);
    // An open popup would keep taking the keyboard input, so it is closed before the editor is
    // checked.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_EQ(static_cast<QLineEdit *>(Editor("ANFANGSDATUM"))->text(), text);
}

TEST_F(PanelTypingTest, WithTheSaveButtonTheLastEditorTabsToIt)
{
    // The row from the fixture is dropped before the panel is reloaded with the changed setting;
    // the rows are then opened and appended to again, as in SetUp.
    frame()->ibdsBewegdaten->Cancel();
    WriteEinstellung(QStringLiteral("BUTTON_SPEICHERN"), QStringLiteral("1"));
    frame()->ReloadErfassungsmaske();
    OpenRows(QStringLiteral("1001"));
    frame()->ibdsBewegdaten->Append();
    Enter("UEBERSTUNDEN");
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Editor("UEBERSTUNDENZUSCHLAG"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), frame()->btnSpeichern);
}

TEST_F(PanelTypingTest, AnExitIsAMoveOfTheFocusNotALostActivation)
{
    Enter("UEBERSTUNDENZUSCHLAG");
    std::function<void(Qt::FocusReason)> *exit = ExitOf(Editor("UEBERSTUNDENZUSCHLAG"));
    // Checks both that the editor is of a kind ExitOf knows and that a handler was set, before
    // that handler is replaced by the counter.
    ASSERT_TRUE(exit && *exit);
    int exits = 0;
    *exit = [&exits](Qt::FocusReason) { ++exits; };
    Type(QStringLiteral("3"));

    // Another window takes the activation: the text waits in the edit.
    QWidget other;
    other.show();
    Activate(&other);
    QCoreApplication::processEvents();
    EXPECT_EQ(exits, 0);
    // Null and 0 both count as not yet stored.
    EXPECT_TRUE(Field("UEBERSTUNDENZUSCHLAG")->IsNull() || Field("UEBERSTUNDENZUSCHLAG")->AsFloat() == 0);

    Activate(main.get());
    EXPECT_EQ(QApplication::focusWidget(), Editor("UEBERSTUNDENZUSCHLAG"));
    Press(Qt::Key_Tab);
    QCoreApplication::processEvents();
    // Exactly one exit over the whole test: neither losing the activation nor getting it back has
    // counted.
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Field("UEBERSTUNDENZUSCHLAG")->AsFloat(), 3.0);
}

TEST_F(PanelTypingTest, TheNavigatorMovesThroughTheRowsAndTheEmptyGridSaysWhy)
{
    TCaptureGrid *grid = frame()->cxGridBewDat;
    auto *empty = grid->findChild<QLabel *>(QStringLiteral("cxGridBewDatEmptyText"));
    ASSERT_NE(empty, nullptr);
    // Cancelling the appended row leaves the employee without rows, which brings up the empty
    // text.
    frame()->ibdsBewegdaten->Cancel();
    EXPECT_TRUE(empty->isVisible());
    // Across the whole view, not cut at the width it had while being built.
    EXPECT_EQ(empty->width(), frame()->cxGridBewDatDBTV1->viewport()->width());
    // Equal widths alone would also hold if both were still small.
    EXPECT_GT(empty->width(), 500);
    grid->SetEmptyText(QStringLiteral("Keine Bewegdaten vorhanden..."));
    EXPECT_EQ(empty->text(), QStringLiteral("Keine Bewegdaten vorhanden..."));

    QStringList rows;
    for (int id = 301; id <= 303; ++id)
        rows << QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID) values (%1, 101, 72, 5)")
                    .arg(id);
    Exec(rows);
    OpenRows(QStringLiteral("1001"));
    EXPECT_FALSE(empty->isVisible());
    const QList<QToolButton *> buttons = grid->NavigatorButtons();
    ASSERT_EQ(buttons.size(), 6);
    // In order, from the opened rows: to the last row, to the first, one forward to 302, one back
    // to 301. Buttons 4 and 1 move further than one row and stop at the ends, 303 and 301.
    const struct
    {
        int button;
        qint64 id;
    } moves[] = {{5, 303}, {0, 301}, {3, 302}, {2, 301}, {4, 303}, {1, 301}};
    // The field reads the dataset's current row, so fetching it once is enough for all the moves.
    TField *id = frame()->ibdsBewegdaten->FieldByName(QStringLiteral("ID"));
    for (const auto &move : moves) {
        SCOPED_TRACE(move.button);
        buttons.at(move.button)->click();
        EXPECT_EQ(id->AsLargeInt(), move.id);
        EXPECT_EQ(frame()->cxGridBewDatDBTV1->currentIndex().row(), int(move.id - 301));
    }
    // The last move ended on 301, the first row, so there is nothing before it to go to, while the
    // last row can still be reached.
    EXPECT_FALSE(buttons.at(0)->isEnabled());
    EXPECT_TRUE(buttons.at(5)->isEnabled());

    EXPECT_EQ(frame()->edtPersonalNr->EditButton()->size(), QSize(20, 22));
    EXPECT_EQ(frame()->edtPersonalName->width(), 453);
    EXPECT_FALSE(frame()->edtPersonalName->isEnabled());
    EXPECT_TRUE(frame()->edtPersonalName->isReadOnly());
}

} // namespace
