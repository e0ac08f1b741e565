// What counts as unsaved in the capture frame: the next row that the
// automatic save opens is nobody's input until the clerk changes it, and
// "Speichern" saves the note whatever the row's checks say.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "framework/edits/tdbmemo.h"

namespace {

class AutoRowTest;

struct TExitCase
{
    const char *Name;
    const char *Question;
    void (AutoRowTest::*Run)();
};

class AutoRowTest : public RowsTest, public ::testing::WithParamInterface<TExitCase>
{
public:
    void SetUp() override
    {
        RowsTest::SetUp();
        WriteEinstellung(QStringLiteral("BEWDAT_AUTODATENSATZ"), QStringLiteral("1"));
    }

    void OtherPerson() { ChoosePerson(QStringLiteral("1002")); }
    void Reload() { main->ReloadErfassungsmaske(); }
    void Close() { main->close(); }

    // A typed row saved by leaving the last field with Enter: the next row
    // is open with what it takes over (the wage type) and zero amounts.
    void SaveByLeavingTheLastField()
    {
        NewFilledRow();
        frame()->FocusEditor(QStringLiteral("UEBERSTUNDENZUSCHLAG"));
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredRows(), 1);
        ASSERT_EQ(Rows()->State(), dsInsert);
        ASSERT_EQ(F("LOHNARTNUMMER")->AsString().trimmed(), QStringLiteral("1"));
        messages.Clear();
    }
};

const TExitCase ExitCases[] = {
    {"PersonChange", "Daten wurden nicht gespeichert. Möchten Sie die Daten speichern?", &AutoRowTest::OtherPerson},
    {"Reload", "Erfassungsmaske wird neu geladen! Möchten Sie die Daten speichern?", &AutoRowTest::Reload},
    {"Close", "Datensätze wurden noch nicht gespeichert. Sollen diese jetzt gespeichert werden?", &AutoRowTest::Close},
};

INSTANTIATE_TEST_SUITE_P(Rows, AutoRowTest, ::testing::ValuesIn(ExitCases),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(AutoRowTest, TheNextRowNobodyChangedIsDroppedWithoutAQuestion)
{
    SaveByLeavingTheLastField();
    (this->*GetParam().Run)();
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(StoredRows(), 1);
    EXPECT_NE(Rows()->State(), dsInsert) << "the untouched row is gone";
}

TEST_P(AutoRowTest, TheNextRowTheClerkChangedIsAskedAboutAndStoredOnYes)
{
    SaveByLeavingTheLastField();
    auto *hours = qobject_cast<QLineEdit *>(frame()->Editor(QStringLiteral("ARBEITSSTUNDEN")));
    ASSERT_NE(hours, nullptr);
    hours->setFocus(Qt::TabFocusReason);
    hours->selectAll();
    Type(QStringLiteral("2"));
    messages.Answer(mrYes);
    (this->*GetParam().Run)();
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().front().Text(), QString::fromUtf8(GetParam().Question));
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_EQ(StoredRows(QStringLiteral("ARBEITSSTUNDEN = 2 and LOHNART = 81")), 1);
}

// Passing through the untouched next row to its last field stores nothing
// either: it stays open as it was made.
TEST_F(AutoRowTest, LeavingTheLastFieldOfTheUntouchedNextRowStoresNothing)
{
    SaveByLeavingTheLastField();
    frame()->FocusEditor(QStringLiteral("UEBERSTUNDENZUSCHLAG"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(StoredRows(), 1);
    EXPECT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
}

TEST_F(RowsTest, SaveStoresTheNoteWhenTheRowFailsItsCheck)
{
    NewFilledRow();
    F("LOHNARTNUMMER")->Clear();
    frame()->memoInfo->setFocus();
    Type(QStringLiteral("Krank vom 10.02. bis 12.02."));
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Lohnart muss angegeben werden."));
    EXPECT_EQ(Rows()->State(), dsInsert) << "the row stays as typed";
    EXPECT_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 8.0);
    EXPECT_EQ(StoredRows(), 0);
    EXPECT_EQ(Note()->State(), dsBrowse);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 and "
                                   "NACHRICHT = 'Krank vom 10.02. bis 12.02.'")),
              1);
}

} // namespace
