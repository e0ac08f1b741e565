// A clerk's morning by keyboard only: a wrong and a right personnel number,
// a new row typed field by field and saved by leaving the last field, the
// next row carried over, a correction with F2 and Ctrl+S, and closing with
// a typed row; the next row dropped on the switch to another employee; Alt+S
// for the menu or for saving.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/capture/tcapturegrid.h"
#include "framework/forms/tqorlabel.h"
#include "platform/vcl/tdatasettablemodel.h"

namespace {

class KeyboardTest : public RowsTest
{
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        for (const char *feld : {"ANFANGSDATUM", "ENDDATUM", "KOSTENSTELLE"})
            SetOption(feld, "UEBERNAHME", QStringLiteral("1"));
        WriteEinstellung(QStringLiteral("BEWDAT_AUTODATENSATZ"), QStringLiteral("1"));
    }

    // Enter in the focused editor until the focus leaves it: once for an
    // unchanged field, twice for a changed date or number.
    static void Next()
    {
        QWidget *const editor = QApplication::focusWidget();
        for (int i = 0; i < 2 && QApplication::focusWidget() == editor; ++i)
            Press(Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    static void TypeNext(const QString &text)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            edit->selectAll();
        Type(text);
        Next();
    }

    // The grid's text of the focused row's column of Field.
    QString GridText(const char *field) const
    {
        TDataSetTableModel *model = frame()->cxGridBewDatModel;
        const int column = model->FieldColumn(F(field));
        return model->index(model->CurrentRow(), column).data().toString();
    }

    // Types Text over the hours, reached by Tab as the clerk would.
    void Hours(const QString &text) const
    {
        auto *edit = qobject_cast<QLineEdit *>(frame()->Editor(QStringLiteral("ARBEITSSTUNDEN")));
        ASSERT_NE(edit, nullptr);
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        Type(text);
    }

    // Steps 1 to 4: a wrong and a right personnel number, the first row
    // typed field by field and saved by leaving the last field, and the next
    // row open with what it carries over.
    void TypeTheFirstRow()
    {
        // 1. and 2.
        EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        Type(QStringLiteral("9999"));
        Press(Qt::Key_Return);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Personalnummer ist nicht vorhanden."));
        EXPECT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
        frame()->edtPersonalNr->selectAll();
        Type(QStringLiteral("1001"));
        Press(Qt::Key_Return);
        EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
        EXPECT_EQ(frame()->cxGridBewDat->EmptyText(), QStringLiteral("Keine Bewegdaten vorhanden..."));
        messages.Clear();

        // 3.
        Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Rows()->State(), dsInsert);
        EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
        EXPECT_EQ(F("ANFANGSDATUM")->DisplayText(), QStringLiteral("01.02.2014"));
        EXPECT_EQ(F("ENDDATUM")->DisplayText(), QStringLiteral("28.02.2014"));

        // 4.
        Next();
        EXPECT_EQ(Focused(), QStringLiteral("edtENDDATUM"));
        Next();
        ASSERT_EQ(Focused(), QStringLiteral("edtKOSTENSTELLE"));
        TypeNext(QStringLiteral("100"));
        EXPECT_EQ(frame()->findChild<TQORLabel *>(QStringLiteral("lbldbKOSTENSTELLE"))->text(),
                  QStringLiteral("Verwaltung"));
        Next(); // cost unit
        ASSERT_EQ(Focused(), QStringLiteral("edtLOHNART"));
        TypeNext(QStringLiteral("1"));
        Next(); // quantity
        ASSERT_EQ(Focused(), QStringLiteral("edtARBEITSSTUNDEN"));
        TypeNext(QStringLiteral("8"));
        TypeNext(QStringLiteral("12,50"));
        Next(); // overtime
        ASSERT_EQ(Focused(), QStringLiteral("edtUEBERSTUNDENZUSCHLAG"));
        Next();
        EXPECT_TRUE(messages.Messages().empty());
        EXPECT_EQ(StoredRows(QStringLiteral("ARBEITSSTUNDEN = 8 and VERGUETUNG = 12.5 and KOSTENSTELLE = 51")), 1);
        ASSERT_EQ(Rows()->State(), dsInsert);
        EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
        EXPECT_EQ(F("ANFANGSDATUM")->DisplayText(), QStringLiteral("01.02.2014"));
        EXPECT_EQ(F("KSTNUMMER")->AsString(), QStringLiteral("100"));
        EXPECT_EQ(F("LOHNARTNUMMER")->AsString().trimmed(), QStringLiteral("1"));
    }

    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(Qt::Key(key), modifiers);
    }
};

TEST_F(KeyboardTest, ARowIsCapturedCorrectedAndSavedOnClosingByKeysOnly)
{
    ASSERT_NO_FATAL_FAILURE(TypeTheFirstRow());

    // 5.
    Key(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(Rows()->State(), dsBrowse);
    EXPECT_EQ(Rows()->RecordCount(), 1);
    EXPECT_EQ(GridText("LOHN"), QStringLiteral("100,00"));
    Key(Qt::Key_F2);
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    Hours(QStringLiteral("7,5"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Rows()->State(), dsBrowse);
    EXPECT_EQ(GridText("LOHN"), QStringLiteral("93,75"));
    EXPECT_EQ(StoredRows(QStringLiteral("ARBEITSSTUNDEN = 7.5")), 1);
    EXPECT_TRUE(messages.Messages().empty());

    // 6.
    Key(Qt::Key_N, Qt::ControlModifier);
    Hours(QStringLiteral("2"));
    messages.Answer(mrYes);
    Key(Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(messages.Last().Text(),
              QStringLiteral("Datensätze wurden noch nicht gespeichert. Sollen diese jetzt gespeichert werden?"));
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(StoredRows(), 2);
}

TEST_F(KeyboardTest, TheNextRowNobodyTypedIsDroppedSilentlyOnTheSwitchToTheNextEmployee)
{
    ASSERT_NO_FATAL_FAILURE(TypeTheFirstRow());
    frame()->edtPersonalNr->setFocus(Qt::TabFocusReason);
    frame()->edtPersonalNr->selectAll();
    Type(QStringLiteral("1002"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Beispiel, Erika"));
    EXPECT_EQ(StoredRows(), 1);
    EXPECT_EQ(Rows()->RecordCount(), 0);
}

// With nothing to save, Alt+S is the menu's: "&Stammdaten" opens, and the
// letter reaches no edit.
TEST_F(KeyboardTest, AltSOpensStammdatenWhileThereIsNothingToSave)
{
    ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
    ASSERT_FALSE(frame()->actSpeichern->isEnabled());
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), main->mnuStammdaten);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    EXPECT_EQ(frame()->edtPersonalNr->text(), QString());

    // With a row to save, Alt+S saves it.
    ChoosePerson(QStringLiteral("1001"));
    frame()->actAnlegen->trigger();
    FillRow();
    Key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(StoredRows(), 1);
}

} // namespace
