// The capture frame's questions before a typed row could be lost (reload,
// change of person, closing), the delete question and the note templates.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/masterdata/tfrmvorlagen.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/edits/tdbmemo.h"
#include "platform/vcl/tdatasource.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/runmodal.h"

namespace {

// Puts unsaved input at risk by a reload, a change of employee, closing or deletion, and checks
// what is asked and what is stored afterwards. Each TGuardCase points to a GuardTest method, so
// the same two tests run for every case: one answers Yes and then No, the other makes the save
// fail. Answers are set before the action, because the question appears while it runs. The class
// is declared ahead since the case struct points into it and the class in turn takes that struct
// as its parameter.
class GuardTest;

struct TGuardCase
{
    const char *Name;
    const char *Question;
    void (GuardTest::*Run)();
};

// The methods are public because the table below takes their addresses from outside the class.
class GuardTest : public RowsTest, public ::testing::WithParamInterface<TGuardCase>
{
public:
    void Reload() { frame()->ReloadErfassungsmaske(); }
    void BeforeReload() { frame()->PostBeforeReload(); }
    void OtherPerson() { ChoosePerson(QStringLiteral("1002")); }
    void Close() { main->close(); }
    // Calls the method that the current case points to on this very fixture, so it works on the
    // window and rows the test has prepared.
    void Run() { (this->*GetParam().Run)(); }
};

const TGuardCase GuardCases[] = {
    {"Reload", "Erfassungsmaske wird neu geladen! Möchten Sie die Daten speichern?", &GuardTest::Reload},
    {"PostBeforeReload", "Erfassungsmaske wird neu geladen, möchten Sie den Datensatz speichern?",
     &GuardTest::BeforeReload},
    {"PersonChange", "Daten wurden nicht gespeichert. Möchten Sie die Daten speichern?", &GuardTest::OtherPerson},
    {"Close", "Datensätze wurden noch nicht gespeichert. Sollen diese jetzt gespeichert werden?", &GuardTest::Close},
};

INSTANTIATE_TEST_SUITE_P(Rows, GuardTest, ::testing::ValuesIn(GuardCases),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(GuardTest, YesSavesTheRowAndNoDiscardsIt)
{
    for (const int answer : {int(mrYes), int(mrNo)}) {
        SCOPED_TRACE(answer == mrYes ? "Ja" : "Nein");
        // Both answers run in one test on the same tables, so the row saved by Yes has to go
        // before No is tried, or the count of 0 could not be met.
        Exec({QStringLiteral("delete from KVR_BEWDAT")});
        // The case Close hides the window in the first round. Keys and focus need it shown and
        // active again for the second.
        if (!main->isVisible()) {
            main->show();
            Activate(main.get());
        }
        NewFilledRow();
        messages.Clear();
        messages.Answer(answer);
        Run();
        ASSERT_FALSE(messages.Messages().empty());
        // Only the first message is compared, so the test does not object to others that follow
        // the question.
        EXPECT_EQ(messages.Messages().front().Text(), QString::fromUtf8(GetParam().Question));
        EXPECT_EQ(StoredRows(), answer == mrYes ? 1 : 0);
        EXPECT_FALSE(Rows()->Active() && Rows()->Editing());
    }
}

TEST_P(GuardTest, AFailedSaveKeepsRowPersonAndWindow)
{
    NewFilledRow();
    // The empty wage type makes the save fail at the check of required fields, after the question
    // has been answered with Yes.
    F("LOHNARTNUMMER")->Clear();
    // The pointer is kept as a mark: a rebuilt mask would make new editors, and the comparison
    // below would notice it.
    QWidget *const lohnart = frame()->Editor(QStringLiteral("LOHNART"));
    messages.Answer(mrYes);
    Run();
    QStringList shown;
    for (const auto &message : messages.Messages())
        shown << message.Text();
    ASSERT_EQ(messages.Messages().size(), 2u) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.Messages().at(0).Text(), QString::fromUtf8(GetParam().Question));
    EXPECT_EQ(messages.Messages().at(1).Text(), QStringLiteral("Lohnart muss angegeben werden."));
    EXPECT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 8.0);
    // In the case PersonChange 1002 had been typed, so the edit has to return to 1001 when the
    // change is given up.
    EXPECT_EQ(frame()->edtPersonalNr->text(), QStringLiteral("1001"));
    EXPECT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
    EXPECT_EQ(frame()->Editor(QStringLiteral("LOHNART")), lohnart) << "nothing rebuilt";
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(StoredRows(), 0);
}

TEST_F(RowsTest, ClosingWithOnlyTheNoteChangedSavesTheNote)
{
    ChoosePerson(QStringLiteral("1001"));
    frame()->memoInfo->setFocus();
    Type(QStringLiteral("Urlaub"));
    messages.Answer(mrYes);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where NACHRICHT = 'Urlaub'")), 1);
}

TEST_F(RowsTest, AWindowDeletedMidEditWritesNothing)
{
    NewFilledRow();
    frame()->memoInfo->setFocus();
    Type(QStringLiteral("Urlaub"));
    // Destroying the window is not closing it: no question comes, and both the row and the typed
    // note are dropped. From here on frame() must not be used, so the checks read only the tables
    // and the messages.
    main.reset();
    EXPECT_EQ(StoredRows(), 0);
    EXPECT_EQ(StoredNotes(), 0);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RowsTest, DeletingAsksFirst)
{
    StoreRow(900, 51);
    ChoosePerson(QStringLiteral("1001"));
    // No comes first, so that row 900 is still there to be deleted by Yes.
    for (const int answer : {int(mrNo), int(mrYes)}) {
        messages.Answer(answer);
        frame()->actLoeschen->trigger();
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Möchten Sie diesen Datensatz wirklich löschen?"));
        EXPECT_EQ(StoredRows(), answer == mrYes ? 0 : 1);
    }
    EXPECT_TRUE(Rows()->IsEmpty());
}

// A note as it stands before the template is added. Typed sends it by keys into the memo,
// otherwise it is set through the dataset, and an empty one leaves the note untouched.
struct TTemplateCase
{
    const char *Name;
    const char *Note;
    bool Typed; // into the memo, not yet saved
    const char *Expected;
};

class TemplateTest : public RowsTest, public ::testing::WithParamInterface<TTemplateCase>
{
};

// The dashed line appears only when there was text before. An empty note begins directly with the
// template's heading.
INSTANTIATE_TEST_SUITE_P(
    Rows, TemplateTest,
    ::testing::Values(TTemplateCase{"EmptyNote", "", false, "Urlaub\r\n\r\nUrlaub Von:   Bis:"},
                      TTemplateCase{"WrittenNote", "Erster Tag", false,
                                    "Erster Tag\r\n---------------------------------------\r\nUrlaub\r\n\r\nUrlaub "
                                    "Von:   Bis:"},
                      TTemplateCase{"TypedNote", "Krank vom 10.02. bis 12.02.", true,
                                    "Krank vom 10.02. bis 12.02.\r\n---------------------------------------\r\nUrlaub"
                                    "\r\n\r\nUrlaub Von:   Bis:"}),
    [](const auto &param) { return std::string(param.param.Name); });

TEST_P(TemplateTest, ATemplateIsAddedToTheNote)
{
    ChoosePerson(QStringLiteral("1001"));
    if (GetParam().Typed) {
        frame()->memoInfo->setFocus();
        Type(QString::fromLatin1(GetParam().Note));
    } else if (*GetParam().Note) {
        Note()->Edit();
        Note()->FieldByName(QStringLiteral("NACHRICHT"))->SetAsString(QString::fromLatin1(GetParam().Note));
    }
    bool driven = false;
    // The handler is armed before the action is triggered, since the pick list is modal and would
    // otherwise wait for input.
    msgtest::DriveNextModal<TFormQueryDialog>(
        [](TFormQueryDialog *window) {
            ASSERT_TRUE(window->dsList->DataSource()->DataSet()->Locate(QStringLiteral("ID"), qint64(-2)));
            ListTest::Key(window->dsList->DBGrid, Qt::Key_Return);
        },
        &driven);
    frame()->actVorlage->trigger();
    EXPECT_TRUE(driven);
    // Nothing was saved for this employee before, so the note is a new record, and adding the
    // template leaves it unsaved.
    EXPECT_EQ(Note()->State(), dsInsert);
    EXPECT_EQ(Note()->FieldByName(QStringLiteral("NACHRICHT"))->AsString(), QString::fromLatin1(GetParam().Expected));
    // The cursor stands at the end, ready for typing on. The length is taken from the memo and not
    // from Expected, whose line breaks are two characters each while the memo's plain text counts
    // one.
    EXPECT_EQ(frame()->memoInfo->textCursor().position(), frame()->memoInfo->toPlainText().size());
}

} // namespace
