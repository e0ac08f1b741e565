// The import's checks before any record is read: the employer number, the
// version, the accounting month and its question, the month that becomes
// the current one, and the files that change nothing.

#include "exchange/xml/texchangereader.h"
#include "tests/exchange/import/tst_import_fixture.h"
#include "tests/support/exceptiontext.h"

namespace {

using namespace importtest;

const QString Maerz = QStringLiteral("maerz2014.xml");
// The texts hold a backslash followed by the letter n, not a line break, and are compared with the
// command links exactly as the host receives them. FileMonth names the month of maerz2014.xml,
// CurrentMonth the fixture's month with ID 7.
const QString FileMonth = QStringLiteral("Abrechnungsmonat aus Importdatei verwenden\\nAbrechnungsmonat: März 2014");
const QString CurrentMonth = QStringLiteral("Aktuellen Abrechnungsmonat verwenden\\nAbrechnungsmonat: Februar 2014");
// Must match the root attributes in maerz2014.xml character for character, because Variant
// searches for this text and fails the test when it is not found.
const QString RootTag = QStringLiteral(R"(Version="4" Jahr="2014" Monat="3" BetriebsNummer="12345678")");

using XmlImportCheckTest = ImportTest;

TEST_F(XmlImportCheckTest, AFileOfAnotherEmployerOrOfNoVersionChangesNothing)
{
    const struct Case
    {
        // Replaces all the root attributes at once. The number is compared strictly: a blank
        // before or after it, an empty or missing value, the number of client 6 and a lower-case
        // attribute name all count as wrong. A missing Version is refused just like Version 0.
        const char *root;
        const char *error;
    } cases[] = {
        {R"(Version="4" Jahr="2014" Monat="3" BetriebsNummer="12345678 ")", "Betriebsnummer ist falsch!"},
        {R"(Version="4" Jahr="2014" Monat="3" BetriebsNummer=" 12345678")", "Betriebsnummer ist falsch!"},
        {R"(Version="4" Jahr="2014" Monat="3")", "Betriebsnummer ist falsch!"},
        {R"(Version="4" Jahr="2014" Monat="3" BetriebsNummer="")", "Betriebsnummer ist falsch!"},
        {R"(Version="4" Jahr="2014" Monat="3" BetriebsNummer="87654321")", "Betriebsnummer ist falsch!"},
        {R"(Version="4" Jahr="2014" Monat="3" betriebsnummer="12345678")", "Betriebsnummer ist falsch!"},
        {R"(Version="0" Jahr="2014" Monat="3" BetriebsNummer="12345678")", "Version ist falsch!"},
        {R"(Jahr="2014" Monat="3" BetriebsNummer="12345678")", "Version ist falsch!"},
    };
    // Taken once for all cases, since a refused file must leave the database as it was. The months
    // are compared separately because Snapshot leaves out KVR_MONAT, the table in which an import
    // can create a row.
    const QStringList before = Snapshot();
    const QStringList months = Rows(QStringLiteral("select * from KVR_MONAT"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.root);
        // Both lists belong to the fixture and grow with each run, so they are emptied per case.
        // The host's questions are not cleared: they must stay empty over the whole loop.
        messages.Clear();
        progress.clear();
        RunImport(Variant(Maerz, {{RootTag, QString::fromLatin1(c.root)}}));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QString::fromUtf8(c.error));
        EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miError);
        EXPECT_TRUE(host.MonthQuestions.empty());
        EXPECT_TRUE(host.Tasks.empty());
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Rows(QStringLiteral("select * from KVR_MONAT")), months);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 0) << "the progress is hidden";
    }
}

TEST_F(XmlImportCheckTest, TheEmployerNumberIsCheckedAgainAfterAGoodImport)
{
    // With no current month the import takes the file's month without asking. If February stayed
    // current, the March file would raise a question the script has no answer for, which fails the
    // test and cancels the import.
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    // One importer runs both files here. RunImport would build a new one each time and could not
    // show whether the employer number of the first file lingers into the second.
    TXMLImport xmlImport(host);
    xmlImport.SetDatabase(dmDaten->dbMandant);
    xmlImport.Import(SourceFile(Maerz));
    ASSERT_EQ(host.Tasks.size(), 1u);
    ASSERT_EQ(messages.Last().Text(), QStringLiteral("Daten erfolgreich importiert"));

    // Taken after the good import, so the refused second run is measured against the imported
    // rows, not against the fixture's.
    const QStringList before = Snapshot();
    xmlImport.Import(Variant(Maerz, {{QStringLiteral(R"( BetriebsNummer="12345678")"), QString()}}));
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Betriebsnummer ist falsch!"));
    // Still the one question from the first import: the second run stopped before it asked about
    // tasks.
    EXPECT_EQ(host.Tasks.size(), 1u);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(XmlImportCheckTest, AnyVersionButZeroIsRead)
{
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    RunImport(Variant(Maerz, {{QStringLiteral(R"(Version="4")"), QStringLiteral(R"(Version="7")")}}));
    ASSERT_EQ(host.Tasks.size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Daten erfolgreich importiert"));
}

TEST_F(XmlImportCheckTest, AFileThatIsNotWellFormedIsRefusedBeforeAnythingHappens)
{
    const QStringList before = Snapshot();
    const QStringList months = Rows(QStringLiteral("select * from KVR_MONAT"));
    // RunImport saves the importer's state and then rethrows, so the exception still arrives here.
    const QString text = TestEnv::ExceptionText<EExchangeFileError>(
        [this] { RunImport(SourceFile(QStringLiteral("nicht_wohlgeformt.xml"))); });
    EXPECT_TRUE(text.contains(QStringLiteral("nicht_wohlgeformt.xml"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile 10"))) << text.toStdString();
    // The script's host starts with -1, and only a call to SetImportProgressMaximum changes it.
    EXPECT_EQ(host.Maximum, -1) << "not even the progress was set up";
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Rows(QStringLiteral("select * from KVR_MONAT")), months);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(XmlImportCheckTest, AFileOfTheCurrentMonthAsksNothing)
{
    // The March row exists before the import and the setting points to it, so file month and
    // current month agree. No answer is scripted, so a question would fail the test.
    Exec({QStringLiteral("insert into KVR_MONAT (ID, ABRECHMONAT) values (8, '2014-03-01')")});
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QStringLiteral("8"));
    RunImport(SourceFile(Maerz));
    EXPECT_TRUE(host.MonthQuestions.empty());
    EXPECT_EQ(lastImport->MonatID, 8);
    EXPECT_TRUE(lastImport->UseFileDates);
    // The fixture's own employee belongs to month 7 and is not counted; the three are those of the
    // file.
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from KVR_PERSONAL where ABRMONAT = 8")), QStringList{"3"});
    EXPECT_EQ(Einstellung(QStringLiteral("ABRECHNUNGSMONAT")), QStringLiteral("8"));
}

TEST_F(XmlImportCheckTest, WithoutACurrentMonthTheFilesMonthIsMadeAndBecomesTheCurrentOne)
{
    // The oldest month comes first in the table; the month the data went to
    // is the one that becomes current.
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    // Shows that the month row found after the run was made by the import. MonatID returns 0 when
    // there is no row, hence the check against 0 below.
    ASSERT_EQ(MonatID(QStringLiteral("2014-03-01")), 0);
    RunImport(SourceFile(Maerz));
    EXPECT_TRUE(host.MonthQuestions.empty());
    const qint64 maerz = MonatID(QStringLiteral("2014-03-01"));
    ASSERT_NE(maerz, 0);
    EXPECT_EQ(lastImport->MonatID, maerz);
    EXPECT_EQ(Einstellung(QStringLiteral("ABRECHNUNGSMONAT")), QString::number(maerz));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from KVR_PERSONAL where ABRMONAT = %1").arg(maerz)),
              QStringList{"3"});
    EXPECT_EQ(host.Reloads, 1);
}

struct TMonthCase
{
    // Also becomes the suffix of the test's name, so it must consist of characters GoogleTest
    // accepts there, such as letters and digits.
    const char *name;
    int answer;
    const char *month; // where the employees went
    bool useFileDates;
    // A null date for the cancelled question, where no month was chosen.
    QDate monatDatum;
    // Start and end of the imported movement rows, in file order.
    QStringList dates;
};

class XmlImportMonthTest : public ImportTest, public ::testing::WithParamInterface<TMonthCase>
{
};

TEST_P(XmlImportMonthTest, AnotherMonthAsksWhereTheDataGo)
{
    const TMonthCase &c = GetParam();
    const QStringList before = Snapshot();
    // Exactly one answer: a second question would find the queue empty and fail the test.
    host.MonthAnswers = {c.answer};
    RunImport(SourceFile(Maerz));
    ASSERT_EQ(host.MonthQuestions.size(), 1u);
    // The order matters, as the answer tells the links apart by position: mrCustom is the first,
    // the file's month, and mrCustom + 1 the second, the current month.
    EXPECT_EQ(host.MonthQuestions.front(), (QStringList{FileMonth, CurrentMonth}));
    // The import has to show the arrow while it asks; -1 here would mean that no override cursor
    // was set.
    EXPECT_EQ(host.CursorsWhenAsked.front(), int(Qt::ArrowCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(lastImport->UseFileDates, c.useFileDates);
    EXPECT_EQ(lastImport->MonatDatum, c.monatDatum);
    // Snapshot does not cover the months, so the missing March row is checked separately.
    // Returning here also keeps the empty month text of this case out of the date query below.
    if (c.answer == mrCancel) {
        EXPECT_TRUE(messages.Messages().empty()) << "cancelled without a word";
        EXPECT_TRUE(host.Tasks.empty());
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(MonatID(QStringLiteral("2014-03-01")), 0);
        return;
    }
    const qint64 month = MonatID(QString::fromLatin1(c.month));
    EXPECT_EQ(lastImport->MonatID, month);
    // February already holds employee 1001 from the fixture, yet the number appears once:
    // importing the same employee into that month must not add a second row.
    EXPECT_EQ(Rows(QStringLiteral("select PERSONALNR from KVR_PERSONAL where ABRMONAT = %1 order by PERSONALNR")
                       .arg(month)),
              (QStringList{"1001", "1002", "1003"}));
    // IMPORTIERT = 1 keeps out the fixture's movement row 150, which lies in February too. Rows
    // joins the two columns with a bar and writes an empty date as <null>.
    EXPECT_EQ(Rows(QStringLiteral("select ANFANGSDATUM, ENDDATUM from KVR_BEWDAT where AMONAT = %1 and IMPORTIERT = 1 "
                                  "order by ID")
                       .arg(month)),
              c.dates);
    // The current month was set before and stays.
    EXPECT_EQ(Einstellung(QStringLiteral("ABRECHNUNGSMONAT")), QStringLiteral("7"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, XmlImportMonthTest,
    ::testing::Values(
        TMonthCase{"FileMonth", mrCustom, "2014-03-01", true, QDate(2014, 3, 1),
                   {"2014-03-03|2014-03-28", "<null>|<null>", "2014-03-05|<null>", "2014-03-01|2014-03-31"}},
        // The rows take the first and the last day of February; an empty
        // date stays empty.
        TMonthCase{"CurrentMonth", mrCustom + 1, "2014-02-01", false, QDate(2014, 2, 1),
                   {"2014-02-01|2014-02-28", "<null>|<null>", "2014-02-01|<null>", "2014-02-01|2014-02-28"}},
        TMonthCase{"Cancel", mrCancel, "", true, QDate(), {}}),
    [](const ::testing::TestParamInfo<TMonthCase> &param) { return std::string(param.param.name); });

TEST_F(XmlImportCheckTest, AMonthThatIsNoDateEndsTheImport)
{
    const struct Case
    {
        // Month 13 reaches the date conversion as '01.13.2014'. Without Jahr the text ends after
        // the month, '01.03.', and without Monat it becomes '01.0.2014'.
        const char *root;
        const char *error;
    } cases[] = {
        {R"(Version="4" Jahr="2014" Monat="13" BetriebsNummer="12345678")", "'01.13.2014' ist kein gültiges Datum"},
        {R"(Version="4" Monat="3" BetriebsNummer="12345678")", "'01.03.' ist kein gültiges Datum"},
        {R"(Version="4" Jahr="2014" BetriebsNummer="12345678")", "'01.0.2014' ist kein gültiges Datum"},
    };
    const QStringList before = Snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(TestEnv::ExceptionText<EConvertError>(
                      [&] { RunImport(Variant(Maerz, {{RootTag, QString::fromLatin1(c.root)}})); }),
                  QString::fromUtf8(c.error));
        // February is current and would call for a question, so the conversion must fail before
        // the import gets that far.
        EXPECT_TRUE(host.MonthQuestions.empty());
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(XmlImportCheckTest, AFileWithNothingToImportEndsWithoutAWord)
{
    // Leaves the setting empty, so the snapshot comparison at the end would reveal a current month
    // set by this run.
    WriteEinstellung(QStringLiteral("ABRECHNUNGSMONAT"), QString());
    const QStringList before = Snapshot();
    RunImport(SourceFile(QStringLiteral("nur_benachrichtigung.xml")));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(host.Tasks.empty());
    EXPECT_EQ(host.Reloads, 0);
    // The maximum is set to 1, but the sole progress call is the 0 that hides the display.
    EXPECT_EQ(host.Maximum, 1);
    EXPECT_EQ(progress, std::vector<int>{0}) << "a note is no record the import reads";
    EXPECT_EQ(Snapshot(), before) << "not even the current month is set";
}

} // namespace
