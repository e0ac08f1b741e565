// The capture frame's columns and input panel, built from a client's
// capture options, in the main window on a real client database.

#include "tests/app/capture/tst_framebewdat_panel_fixture.h"

#include <algorithm>

namespace {

// The three settings run through one frame, so a rebuild must also undo the case before it: the
// save button that "1" brings has to be gone again in the third case, and the editors still number
// ten.
TEST_F(PanelTest, TenOptionsGiveTenEditorsAndThePanelHeightOfTheSaveButtonSetting)
{
    // The height grows by 23 per row, less 17: ten editors give 23 * 11 - 17 = 236, and the save
    // button adds one more step, 259.
    const struct
    {
        const char *buttonSpeichern;
        int height;
        bool saveButton;
    } cases[] = {{"0", 236, false}, {"1", 259, true}, {"", 236, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.buttonSpeichern);
        WriteEinstellung(QStringLiteral("BUTTON_SPEICHERN"), QString::fromLatin1(c.buttonSpeichern));
        frame()->ReloadErfassungsmaske();
        EXPECT_EQ(frame()->panelEingabe->height(), c.height);
        // isVisibleTo asks whether the button would show if the frame did, so the answer does not
        // depend on the window being on screen.
        EXPECT_EQ(frame()->btnSpeichern->isVisibleTo(frame()), c.saveButton);
        EXPECT_EQ(frame()->btnSpeichern->text(), QStringLiteral("&Speichern"));
        EXPECT_EQ(frame()->btnSpeichern->geometry().left(), 130);
        // LastFieldIndex follows the options that have an editor, not the grid's columns: 10 here,
        // 9 once one option is hidden.
        EXPECT_EQ(frame()->LastFieldIndex, 10);
        EXPECT_EQ(frame()->FirstField, QStringLiteral("ANFANGSDATUM"));
        EXPECT_EQ(EditorNames().size(), 10);
        EXPECT_EQ(frame()->ColumnsClientID, 5);
    }
    // Created once and kept across the rebuilds.
    EXPECT_EQ(frame()->panelEingabe->findChildren<TQORBitBtn *>(QStringLiteral("btnVorlage")).size(), 1);
    EXPECT_EQ(frame()->btnVorlage->text(), QStringLiteral("Vorlagen..."));
}

// A hidden option is treated differently in the two places: the grid keeps its column, marked
// invisible, while the panel makes neither caption nor editor for it.
TEST_F(PanelTest, AHiddenOptionHasAHiddenColumnAndNoEditorAndTheLaterEditorsMoveUp)
{
    // SetOption has to leave the frame rebuilt, as no reload follows before the checks. Options
    // changed through Exec or WriteEinstellung need an explicit ReloadErfassungsmaske.
    SetOption("ENDDATUM", "EINTRAG", QStringLiteral("0"));
    EXPECT_EQ(frame()->LastFieldIndex, 9);
    // One step of 23 less than with ten editors: 213 instead of 236.
    EXPECT_EQ(frame()->panelEingabe->height(), 23 * 10 - 17);
    EXPECT_EQ(Editor("ENDDATUM"), nullptr);
    EXPECT_EQ(PanelLabel(QStringLiteral("lblENDDATUM")), nullptr);
    EXPECT_EQ(EditorNames().size(), 9);
    // The top is 22 * position - 17, with the hidden option left out of the count. KOSTENSTELLE
    // becomes second and stands at 27; with ENDDATUM shown it would be third, at 49. The editors
    // are 23 high, so neighbours overlap by one pixel.
    const struct
    {
        const char *feldName;
        int top;
    } rows[] = {{"ANFANGSDATUM", 5}, {"KOSTENSTELLE", 27}, {"KOSTENTRAEGER", 49}, {"UEBERSTUNDENZUSCHLAG", 22 * 9 - 17}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.feldName);
        ASSERT_NE(Editor(row.feldName), nullptr);
        EXPECT_EQ(Editor(row.feldName)->geometry(), QRect(130, row.top, 100, 23));
        EXPECT_EQ(PanelLabel(QStringLiteral("lbl") + QString::fromLatin1(row.feldName))->geometry(),
                  QRect(1, row.top, 130, 23));
    }
    // The label with the looked-up name shares its editor's top and starts 23 pixels right of the
    // editor's end: 130 + 100 + 23 = 253.
    ASSERT_NE(PanelLabel(QStringLiteral("lbldbKOSTENSTELLE")), nullptr);
    EXPECT_EQ(PanelLabel(QStringLiteral("lbldbKOSTENSTELLE"))->geometry().topLeft(), QPoint(253, 27));

    const TframeBewdat::TGridColumn *column = Column("ENDDATUM");
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(column->Visible);
    EXPECT_EQ(column->Name, QStringLiteral("cxGridBewDatDBTV1ENDDATUM"));
    // The stored widths are those of a clerk who set his own.
    SetOwnWidths(true);
    frame()->ReloadErfassungsmaske();
    // -1 stands for a column that is not shown. A field the client has no option for gives the
    // same answer.
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ENDDATUM")), -1);
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ANFANGSDATUM")), 60);
}

TEST_F(PanelTest, TheGridShowsTheOptionsInTheirOrderWithTheWageLast)
{
    // The options are numbered from 1, so 0 puts this one in front of the others.
    SetOption("ARBEITSMENGE", "FOLGE", QStringLiteral("0"));
    // The value goes into the SQL as it is written, so a text brings its own quotes while a number
    // stands bare.
    SetOption("ARBEITSMENGE", "BEZEICHNUNG", QStringLiteral("'Tage'"));
    QStringList names;
    for (const auto &column : frame()->GridColumns())
        names << column.Name;
    // A column's name is built from the option, its data from a field, and the two can differ:
    // option ARBEITSMENGE shows field ARBEITSTAGE. Column() below is asked for the field, Editor()
    // for the option.
    EXPECT_EQ(names.first(), QStringLiteral("cxGridBewDatDBTV1ARBEITSMENGE"));
    EXPECT_EQ(names.last(), QStringLiteral("cxGridBewDatDBTV1SUMME"));
    // Ten options and the wage, which has no option of its own and is added at the end.
    EXPECT_EQ(names.size(), 11);
    EXPECT_EQ(frame()->FirstField, QStringLiteral("ARBEITSMENGE"));

    // Arbeitsmenge is the number of days, in the grid and in its editor.
    EXPECT_EQ(Column("ARBEITSTAGE")->Caption, QStringLiteral("Tage"));
    auto *edit = qobject_cast<TQORDBEdit *>(Editor("ARBEITSMENGE"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->DataField(), QStringLiteral("ARBEITSTAGE"));
    EXPECT_EQ(Editor("ARBEITSMENGE")->geometry().top(), 5);

    QTableView *view = frame()->cxGridBewDatDBTV1;
    TDataSetTableModel *model = frame()->cxGridBewDatModel;
    // FieldColumn gives the model's column, which is the header's logical index. The order the
    // clerk sees is kept in the header, so it has to be read as the visual index.
    const auto visual = [&](const char *field) {
        return view->horizontalHeader()->visualIndex(model->FieldColumn(
            frame()->ibdsBewegdaten->FieldByName(QString::fromLatin1(field))));
    };
    EXPECT_EQ(visual("ARBEITSTAGE"), 0);
    EXPECT_EQ(visual("ANFANGSDATUM"), 1);
    EXPECT_EQ(model->headerData(model->FieldColumn(frame()->ibdsBewegdaten->FieldByName(QStringLiteral("ARBEITSTAGE"))),
                                Qt::Horizontal)
                  .toString(),
              QStringLiteral("Tage"));
    // The wage column is named after SUMME but found by its field LOHN. Without an option to hold
    // a width it starts at 100, and the rebuild below must keep that.
    const TframeBewdat::TGridColumn *lohn = Column("LOHN");
    EXPECT_EQ(lohn->Caption, QStringLiteral("Lohn"));
    EXPECT_EQ(lohn->Width, 100);
    SetOwnWidths(true);
    frame()->ReloadErfassungsmaske();
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("LOHN")), 100);

    // Required columns on the info colour, the wage on the button face.
    EXPECT_EQ(frame()->cxGridBewDat->ColumnBackground(QStringLiteral("LOHNARTNUMMER")), QColor(0xFF, 0xFF, 0xE1));
    EXPECT_EQ(frame()->cxGridBewDat->ColumnBackground(QStringLiteral("LOHN")),
              frame()->palette().color(QPalette::Button));
    // An invalid colour means the column sets none and keeps the grid's normal background, as a
    // field that need not be entered does.
    EXPECT_FALSE(frame()->cxGridBewDat->ColumnBackground(QStringLiteral("KSTNUMMER")).isValid());
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(frame()->cxGridBewDat->EmptyText(), QStringLiteral("Personalnummer auswählen..."));
}

TEST_F(PanelTest, TheFramesLabelsAreLightBlueWithAGreyBorder)
{
    // Also after the main window styled every control on its first paint.
    main->show();
    // Asserted, not just expected: if the window never came up, the styling on the first paint
    // would not have run and the colours below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->repaint();
    const QColor blue(0xCF, 0xD0, 0xFE);
    // Two labels that belong to no option, then the caption and the name label of two options, so
    // both kinds are covered.
    for (const QString &name : {QStringLiteral("labPersonalNr"), QStringLiteral("lbldbInfo"),
                                QStringLiteral("lblANFANGSDATUM"), QStringLiteral("lbldbLOHNART")}) {
        SCOPED_TRACE(name.toStdString());
        auto *label = frame()->findChild<TQORLabel *>(name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Color(), blue);
        EXPECT_FALSE(label->Gradient());
        EXPECT_EQ(label->BorderStyle(), bsSingle);
        EXPECT_EQ(label->BorderColor(), QColor(0x80, 0x80, 0x80));
        EXPECT_EQ(label->Bevel(), bvNone);
    }
    EXPECT_EQ(frame()->labPersonalNr->text(), QStringLiteral("Personalnr."));
    EXPECT_EQ(frame()->labPersonalNr->width(), 82);
}

// At the default window size every caption of the panel shows whole left of
// its editor, or ends in "…" with the whole caption as its tool tip: the
// default captions, and a longer one a client gave an option.
TEST_F(PanelTest, EveryCaptionShowsWholeOrEndsInAnEllipsis)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // The grid's column of an option has the option's caption.
    const auto caption = [this](const QString &feldName) {
        // The search goes by the column's name because the caller has the option's name. The field
        // can be another one, as LOHNARTNUMMER is for LOHNART. An unknown name gives an empty
        // caption, which the loop below refuses.
        for (const auto &column : frame()->GridColumns()) {
            if (column.Name == QStringLiteral("cxGridBewDatDBTV1") + feldName)
                return column.Caption;
        }
        return QString();
    };
    for (const char *premium : {"", "Überstundenzuschlag in Prozent"}) {
        SCOPED_TRACE(premium);
        // The text holds an umlaut and is therefore read as UTF-8. The rebuild makes the labels
        // anew, so they are looked up inside the loop and not kept from one pass to the next.
        if (*premium)
            SetOption("UEBERSTUNDENZUSCHLAG", "BEZEICHNUNG", QStringLiteral("'%1'").arg(QString::fromUtf8(premium)));
        main->repaint();
        const QStringList editors = EditorNames();
        ASSERT_EQ(editors.size(), 10);
        for (const QString &editorName : editors) {
            // Cuts off the prefix "edt" and leaves the option's name.
            const QString feldName = editorName.mid(3);
            SCOPED_TRACE(feldName.toStdString());
            TQORLabel *label = PanelLabel(QStringLiteral("lbl") + feldName);
            ASSERT_NE(label, nullptr);
            const QString whole = caption(feldName);
            ASSERT_FALSE(whole.isEmpty());
            // The room is measured up to the editor, not to the label's own right edge: the label
            // is 130 wide from x = 1 and so reaches one pixel under the editor at 130. What is
            // left is 129 less the inset of the text.
            const int room = frame()->Editor(feldName)->x() - label->x() - label->TextRect().left();
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), room) << label->text().toStdString();
            if (label->text() == whole)
                continue;
            // The ellipsis is a single character, so chopping one off must leave the beginning of
            // the whole caption. A caption cut in any other way fails here.
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
            EXPECT_TRUE(whole.startsWith(label->text().chopped(1)));
            EXPECT_EQ(label->toolTip(), whole);
        }
    }
}

TEST_F(PanelTest, AnotherClientsOptionsRebuildTheColumns)
{
    // Client 6 gets two options with captions and widths unlike those of client 5, so a column
    // left over from the old client would be noticed.
    Exec({QStringLiteral("insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, BREITE, "
                         "UEBERNAHME, MANDANTID, IMPORTIERT) values (601, 'LOHNART', 1, 'LA', 0, 1, 70, 0, 6, 0)"),
          QStringLiteral("insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, BREITE, "
                         "UEBERNAHME, MANDANTID, IMPORTIERT) values (602, 'VERGUETUNG', 2, 'Satz', 0, 1, 80, 0, 6, 0)")});
    // Writing the setting alone changes nothing on screen; the reload reads the client and builds
    // the columns from its options.
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("6"));
    frame()->ReloadErfassungsmaske();
    EXPECT_EQ(frame()->ColumnsClientID, 6);
    // Two options and the wage column.
    ASSERT_EQ(frame()->GridColumns().size(), 3);
    EXPECT_EQ(frame()->GridColumns().at(0).Caption, QStringLiteral("LA"));
    EXPECT_EQ(frame()->GridColumns().at(1).Width, 80);
    EXPECT_EQ(EditorNames(), QStringList({QStringLiteral("edtLOHNART"), QStringLiteral("edtVERGUETUNG")}));
    EXPECT_EQ(frame()->LastFieldIndex, 2);
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ANFANGSDATUM")), -1);
    // The reload reaches beyond the frame: the main window's client caption has to follow as well.
    EXPECT_EQ(main->labMandant->text(), main->GetMandantCaption());

    // No client: no columns, no editors; the person choice stays.
    WriteEinstellung(QStringLiteral("MANDANT"), QString());
    frame()->ReloadErfassungsmaske();
    EXPECT_EQ(frame()->ColumnsClientID, 0);
    // Without a client even the wage column is missing, which is otherwise added to any set of
    // options.
    EXPECT_TRUE(frame()->GridColumns().isEmpty());
    EXPECT_TRUE(EditorNames().isEmpty());
    EXPECT_TRUE(frame()->edtPersonalNr->isVisibleTo(frame()));
}

TEST_F(PanelTest, ColumnWidthsGoBackIntoTheOptionsAndHiddenOnesKeepTheirs)
{
    SetOwnWidths(true);
    SetOption("ENDDATUM", "EINTRAG", QStringLiteral("0"));
    // 77 differs from the 60 of the other options, so a save that wrote something for the hidden
    // column would show. The sections are resized only after this call, since its rebuild sets the
    // widths from the options again.
    SetOption("ENDDATUM", "BREITE", QStringLiteral("77"));
    QHeaderView *header = frame()->cxGridBewDatDBTV1->horizontalHeader();
    TDataSetTableModel *model = frame()->cxGridBewDatModel;
    header->resizeSection(model->FieldColumn(frame()->ibdsBewegdaten->FieldByName(QStringLiteral("ANFANGSDATUM"))), 123);
    // A narrow width the header allows with the installed fonts.
    const int narrow = std::max(45, header->minimumSectionSize());
    // ARBEITSTAGE is the field of option ARBEITSMENGE, whose row 506 is read below. If the
    // header's minimum were 50, narrow would be 50 and 50 would have to be stored.
    header->resizeSection(model->FieldColumn(frame()->ibdsBewegdaten->FieldByName(QStringLiteral("ARBEITSTAGE"))), narrow);
    // Rows read again (another employee) and a new row keep the widths.
    OpenRows(QStringLiteral("1002"));
    frame()->ibdsBewegdaten->Append();
    frame()->ibdsBewegdaten->Cancel();
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ANFANGSDATUM")), 123);
    frame()->SaveColumnWidths();
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where ID = 501")), 123);
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where ID = 502")), 77);
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where ID = 506")), narrow);
    // A column nobody resized is saved with the width it had.
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where ID = 503")), 60);
    // The save writes to the options of the client shown and creates none for another.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWOPT where MANDANTID = 6")), 0);
}

// The numbers a clerk types go in through the dataset, while the checks read KVR_BEWDAT itself, so
// they see the keys that were really stored.
TEST_F(PanelTest, RowsAreWrittenThroughTheViewAndDeletedFromTheTableEachCommittedAtOnce)
{
    OpenRows(QStringLiteral("1001"));
    TIBDataSet *rows = frame()->ibdsBewegdaten;
    rows->Append();
    const auto field = [rows](const char *name) { return rows->FieldByName(QString::fromLatin1(name)); };
    field("GEAENDERT")->SetAsDateTime(QDateTime::currentDateTime());
    field("PERSONALNR")->SetAsString(QStringLiteral("1001"));
    field("AMONAT")->SetAsLargeInt(72);
    field("MANDANTID")->SetAsLargeInt(5);
    // SetEditText takes the text as typed into an editor, in the German format: "12,5" below
    // becomes 12.5 and is displayed as "12,50".
    field("ANFANGSDATUM")->SetEditText(QStringLiteral("01.02.2014"));
    field("ENDDATUM")->SetEditText(QStringLiteral("28.02.2014"));
    field("KSTNUMMER")->SetEditText(QStringLiteral("100"));
    field("LOHNARTNUMMER")->SetEditText(QStringLiteral("1"));
    field("ARBEITSSTUNDEN")->SetEditText(QStringLiteral("8"));
    field("VERGUETUNG")->SetEditText(QStringLiteral("12,5"));
    rows->Post();
    // CommitRetaining makes the row permanent but keeps the transaction's context, so the dataset
    // stays open and its fields can be read right after.
    rows->Transaction()->CommitRetaining();

    // The view's triggers turned the numbers into keys; the row reads back.
    const qint64 id = field("ID")->AsLargeInt();
    // The test never sets ID, so a value above 0 can only have come back from the database after
    // the post.
    EXPECT_GT(id, 0);
    EXPECT_EQ(field("PERSONALNAME")->AsString(), QStringLiteral("Muster, Max"));
    // Number 100 has become key 51. In the same way the query below finds person 1001 as 101 and
    // wage type 1 as 81.
    EXPECT_EQ(field("KOSTENSTELLE")->AsLargeInt(), 51);
    EXPECT_EQ(field("BUCHART")->AsString(), QStringLiteral("STD"));
    EXPECT_EQ(field("VERGUETUNG")->DisplayText(), QStringLiteral("12,50"));
    EXPECT_EQ(field("ANFANGSDATUM")->DisplayText(), QStringLiteral("01.02.2014"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT where PERSONALNUMMER = 101 and KOSTENSTELLE = 51 "
                                   "and LOHNART = 81 and ARBEITSSTUNDEN = 8 and AMONAT = 72 and ID = %1")
                        .arg(id)),
              1);

    rows->Edit();
    field("ARBEITSSTUNDEN")->SetEditText(QStringLiteral("7,5"));
    rows->Post();
    rows->Transaction()->CommitRetaining();
    // Multiplied by 100 so that 7.5 hours compare as the whole number 750.
    EXPECT_EQ(Value(QStringLiteral("select ARBEITSSTUNDEN * 100 from KVR_BEWDAT where ID = %1").arg(id)), 750);

    // No commit is called here, unlike after the two posts: the table must be empty as soon as
    // Delete returns.
    rows->Delete();
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), 0);
}

TEST_F(PanelTest, TheNoteIsWrittenIntoItsTableWithAKeyOfItsOwn)
{
    // The note belongs to the employee whose rows are open.
    frame()->OpenBewegdaten(QStringLiteral("1001"));
    TIBDataSet *note = frame()->ibdsMemo;
    note->Append();
    note->FieldByName(QStringLiteral("PERSONALID"))->SetAsLargeInt(101);
    note->FieldByName(QStringLiteral("ABRECHNUNGSMONATID"))->SetAsLargeInt(72);
    note->FieldByName(QStringLiteral("ART"))->SetAsString(QStringLiteral("Aufgabe"));
    note->FieldByName(QStringLiteral("NACHRICHT"))->SetAsString(QStringLiteral("Urlaub prüfen"));
    note->Post();
    note->Transaction()->CommitRetaining();
    // As with the rows, the key is not set by the test and has to be there after the post.
    EXPECT_GT(note->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 0);
    EXPECT_EQ(frame()->memoInfo->toPlainText(), QStringLiteral("Urlaub prüfen"));
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 and "
                                   "ABRECHNUNGSMONATID = 72 and ART = 'Aufgabe'")),
              1);
    EXPECT_EQ(frame()->memoInfo->MaxLength(), 1024);
}

TEST_F(PanelTest, AReloadWhoseSaveFailsRebuildsNothingAndNoDiscardsTheRow)
{
    OpenRows(QStringLiteral("1001"));
    frame()->ibdsBewegdaten->Append();
    // The value makes the row a changed one. A row merely opened would be dropped by the reload
    // without a question.
    frame()->ibdsBewegdaten->FieldByName(QStringLiteral("KSTNUMMER"))->SetAsString(QStringLiteral("100"));
    QWidget *editor = Editor("KOSTENSTELLE");
    // A check that refuses the row, as the frame's checks do.
    frame()->ibdsBewegdaten->BeforePost = [](TDataSet *) { Abort(); };

    // The answer is laid ready first, because the question comes up inside the reload and is
    // answered there.
    messages.Answer(mrYes);
    frame()->ReloadErfassungsmaske();
    // Just the question: Abort stops the post silently, so no error message follows it.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(),
              QStringLiteral("Erfassungsmaske wird neu geladen! Möchten Sie die Daten speichern?"));
    // A refused save must leave the clerk where he was: the row still open, its value still in it
    // and the very same editor widget in the panel.
    EXPECT_EQ(frame()->ibdsBewegdaten->State(), dsInsert);
    EXPECT_EQ(frame()->ibdsBewegdaten->FieldByName(QStringLiteral("KSTNUMMER"))->AsString(), QStringLiteral("100"));
    EXPECT_EQ(Editor("KOSTENSTELLE"), editor);

    // BeforePost still refuses, so the row can only leave the insert state by being cancelled.
    messages.Answer(mrNo);
    frame()->ReloadErfassungsmaske();
    EXPECT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(frame()->ibdsBewegdaten->State(), dsBrowse);
    EXPECT_EQ(frame()->ibdsBewegdaten->RecordCount(), 0);
    // Only its presence is checked. The old pointer belongs to a widget the rebuild replaced and
    // is no longer of use for a comparison.
    EXPECT_NE(Editor("KOSTENSTELLE"), nullptr);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), 0);
}

TEST_F(PanelTest, OnlyTheLastEditorSavesOnExitAndAPlainOneOnlyWithoutTheSaveButton)
{
    // With the save button off, a plain last editor saves when it is left; with the button on it
    // does not. LOHNART and ENDDATUM have editors of another kind and save on exit even with the
    // button.
    const struct
    {
        const char *buttonSpeichern;
        const char *lastField; // moved to the end
        bool saves;
    } cases[] = {
        {"0", "UEBERSTUNDENZUSCHLAG", true},
        {"1", "UEBERSTUNDENZUSCHLAG", false},
        {"1", "LOHNART", true},
        {"1", "ENDDATUM", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.buttonSpeichern) + " " + c.lastField);
        WriteEinstellung(QStringLiteral("BUTTON_SPEICHERN"), QString::fromLatin1(c.buttonSpeichern));
        // The first statement puts the order back to 1 to 10, from the IDs 501 to 510, and so
        // undoes the 99 of the case before. The second then moves one field behind the rest, so
        // the two must run in this order.
        Exec({QStringLiteral("update KVR_BEWOPT set FOLGE = ID - 500 where MANDANTID = 5"),
              QStringLiteral("update KVR_BEWOPT set FOLGE = 99 where MANDANTID = 5 and FELDNAME = '%1'")
                  .arg(QString::fromLatin1(c.lastField))});
        frame()->ReloadErfassungsmaske();
        // The panel's direct children include labels and buttons as well; the prefix "edt" picks
        // out the editors.
        for (QObject *child : frame()->panelEingabe->children()) {
            auto *editor = qobject_cast<QWidget *>(child);
            if (!editor || !editor->objectName().startsWith(QLatin1String("edt")))
                continue;
            SCOPED_TRACE(editor->objectName().toStdString());
            std::function<void(Qt::FocusReason)> *exit = ExitOf(editor);
            ASSERT_NE(exit, nullptr);
            const bool last = editor->objectName() == QStringLiteral("edt") + QString::fromLatin1(c.lastField);
            // The handler is not called, only looked for: an empty function means that leaving the
            // editor saves nothing. An editor that is not the last must have none, whatever the
            // setting.
            EXPECT_EQ(bool(*exit), last && c.saves);
        }
    }
}

TEST_F(PanelTest, AReloadAsksNothingForARowOnlyOpenedOrAnEmptyNewNoteAndWritesNeither)
{
    frame()->edtPersonalNr->setText(QStringLiteral("1001"));
    // Put straight into the table, with the person's key 101 and IMPORTIERT set to 1, which is
    // read again at the end.
    Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, MANDANTID, IMPORTIERT) "
                         "values (301, 101, 72, 5, 1)")});
    OpenRows(QStringLiteral("1001"));
    // The row is in edit state but no field is touched, and the note below is a new record without
    // any text. Neither counts as changed.
    frame()->ibdsBewegdaten->Edit();
    TIBDataSet *note = frame()->ibdsMemo;
    // The parameters choose the person and the month of the note and have to be set before Open,
    // which runs the query with them.
    note->ParamByName(QStringLiteral("PERSONALID")).SetAsInt64(101);
    note->ParamByName(QStringLiteral("ABRECHNUNGSMONATID")).SetAsInt64(72);
    note->Open();
    note->Append();
    frame()->ReloadErfassungsmaske();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_FALSE(frame()->ibdsBewegdaten->Editing());
    // The mark is still the inserted 1, so the reload has cancelled the row and not posted it.
    EXPECT_EQ(Value(QStringLiteral("select IMPORTIERT from KVR_BEWDAT where ID = 301")), 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN")), 0);
}

// The note shares the rows' transaction, which the reload ends: a note
// being typed is asked for like a row.
TEST_F(PanelTest, AReloadAsksForANoteBeingTypedAndSavesItOnYes)
{
    frame()->edtPersonalNr->setText(QStringLiteral("1001"));
    TIBDataSet *note = frame()->ibdsMemo;
    // No rows are opened in this test, so nothing may have started the transaction yet that the
    // note needs.
    if (!note->Transaction()->InTransaction())
        note->Transaction()->StartTransaction();
    note->ParamByName(QStringLiteral("PERSONALID")).SetAsInt64(101);
    note->ParamByName(QStringLiteral("ABRECHNUNGSMONATID")).SetAsInt64(72);
    note->Open();
    // "Nein" comes first because a saved note stays in the table: after "Ja" the count would be 1
    // for either answer.
    const struct
    {
        int answer;
        qint64 saved;
    } cases[] = {{mrNo, 0}, {mrYes, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // The reload of the first case may have closed the note; its parameters are kept, so
        // opening it again is enough.
        if (!note->Active())
            note->Open();
        note->Append();
        note->FieldByName(QStringLiteral("PERSONALID"))->SetAsLargeInt(101);
        note->FieldByName(QStringLiteral("ABRECHNUNGSMONATID"))->SetAsLargeInt(72);
        // Typed text is what makes the reload ask; the new note without any is dropped silently in
        // the test above.
        note->FieldByName(QStringLiteral("NACHRICHT"))->SetAsString(QStringLiteral("Rückfrage"));
        messages.Answer(c.answer);
        frame()->ReloadErfassungsmaske();
        EXPECT_EQ(messages.Last().Text(),
                  QStringLiteral("Erfassungsmaske wird neu geladen! Möchten Sie die Daten speichern?"));
        // Whichever the answer, the note is no longer being edited after the reload; only the
        // count in the table tells "Ja" from "Nein".
        EXPECT_FALSE(note->Editing());
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where NACHRICHT = 'Rückfrage'")),
                  c.saved);
    }
}

} // namespace
