// What counts as unsaved in the capture frame: the next row that the
// automatic save opens is nobody's input until the clerk changes it, and
// "Speichern" saves the note whatever the row's checks say.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "framework/edits/tdbmemo.h"
#include "tests/support/clerkinput.h"

#include <QLabel>

#include <functional>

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
    void ClickNote()
    {
        QTest::mouseClick(frame()->memoInfo->viewport(), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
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

// The last field left by Enter or Tab confirms the row, also the untouched
// next row; left by Shift+Tab or a click, that row waits as it was made and
// the focus goes where the clerk sent it.
TEST_F(AutoRowTest, TheUntouchedNextRowIsStoredWhenItsLastFieldIsLeftByEnterOrTabOnly)
{
    const struct
    {
        const char *Name;
        std::function<void(AutoRowTest &)> Leave;
        qint64 Stored;
        const char *Focus;
    } cases[] = {
        {"Enter", [](AutoRowTest &) { clerk::Key(Qt::Key_Return); }, 2, "edtANFANGSDATUM"},
        {"Tab", [](AutoRowTest &) { clerk::Key(Qt::Key_Tab); }, 2, "edtANFANGSDATUM"},
        {"Shift+Tab", [](AutoRowTest &) { clerk::Key(Qt::Key_Backtab); }, 1, "edtUEBERSTUNDEN"},
        {"click on the note", [](AutoRowTest &t) { t.ClickNote(); }, 1, "memoInfo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Exec({QStringLiteral("delete from KVR_BEWDAT")});
        main->ReloadErfassungsmaske();
        SaveByLeavingTheLastField();
        clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [] { return Focused() == QLatin1String("edtUEBERSTUNDENZUSCHLAG"); });
        ASSERT_EQ(Focused(), QStringLiteral("edtUEBERSTUNDENZUSCHLAG"));
        c.Leave(*this);
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(StoredRows(), c.Stored);
        EXPECT_EQ(Rows()->State(), dsInsert);
        EXPECT_EQ(Focused(), QLatin1String(c.Focus));
    }
}

// Shift+Tab through the last editor of a stored row opens no next row and
// keeps the focus where it went; Tab through it confirms the row and opens
// the next one.
TEST_F(AutoRowTest, AStoredRowPassedBackwardsOpensNoNextRow)
{
    StoreRow(900, 51);
    // The window opens with the focus in the number, as the clerk finds it.
    ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
    clerk::Type(QStringLiteral("1001"), main.get());
    clerk::Key(Qt::Key_Return);
    clerk::Key(Qt::Key_F2);
    clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [] { return Focused() == QLatin1String("edtUEBERSTUNDENZUSCHLAG"); });
    ASSERT_EQ(Focused(), QStringLiteral("edtUEBERSTUNDENZUSCHLAG"));
    clerk::Key(Qt::Key_Backtab);
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows()->State(), dsBrowse);
    EXPECT_EQ(Focused(), QStringLiteral("edtUEBERSTUNDEN"));
    EXPECT_EQ(StoredRows(), 1);

    clerk::Key(Qt::Key_Tab);
    clerk::Key(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
}

// Every column carried over: the row the clerk confirms field by field with
// Enter is stored once, and the carried numbers show their names throughout.
TEST_F(RowsTest, ARowOfCarriedValuesConfirmedByEnterIsStoredOnceAndShowsItsNames)
{
    Exec({QStringLiteral("update KVR_BEWOPT set UEBERNAHME = 1 where MANDANTID = 5")});
    WriteEinstellung(QStringLiteral("BEWDAT_AUTODATENSATZ"), QStringLiteral("1"));
    frame()->ReloadErfassungsmaske();
    StoreRow(900, 51);
    // The window opens with the focus in the number, as the clerk finds it.
    ASSERT_EQ(Focused(), QStringLiteral("edtPersonalNr"));
    clerk::Type(QStringLiteral("1001"), main.get());
    clerk::Key(Qt::Key_Return);
    ASSERT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
    const auto name = [this](const char *feld) {
        return frame()->findChild<QLabel *>(QStringLiteral("lbldb") + QLatin1String(feld))->text();
    };

    clerk::Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(F("KSTNUMMER")->AsString(), QStringLiteral("100"));
    EXPECT_EQ(name("KOSTENSTELLE"), QStringLiteral("Verwaltung"));
    EXPECT_EQ(name("LOHNART"), QStringLiteral("Stundenlohn"));
    EXPECT_EQ(name("KOSTENTRAEGER"), QString());

    clerk::Key(Qt::Key_Return);
    clerk::KeyUntil(Qt::Key_Return, Qt::NoModifier, 20, [] { return Focused() == QLatin1String("edtANFANGSDATUM"); });
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_EQ(StoredRows(QStringLiteral("ID <> 900 and KOSTENSTELLE = 51 and LOHNART = 81 and ARBEITSSTUNDEN = 8 "
                                        "and VERGUETUNG = 12.5 and ANFANGSDATUM = '2014-02-01'")),
              1);
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    // The next row after the save, carried over again, names its numbers.
    ASSERT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(name("KOSTENSTELLE"), QStringLiteral("Verwaltung"));
    EXPECT_EQ(name("LOHNART"), QStringLiteral("Stundenlohn"));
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
