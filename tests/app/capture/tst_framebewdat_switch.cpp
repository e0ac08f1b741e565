// A client or month taken over while the capture frame holds a typed row:
// the row is saved for the client and month it was typed in, or the switch
// does not happen; status bar, columns and rows never belong to two of them.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "tests/framework/db/list/tst_list_fixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

namespace {

struct TSwitchCase
{
    const char *Name;
    QAction *TfrmMain::*Action;
    qint64 TakenOver;
    const char *Mandant; // status texts after the switch
    const char *AbrMonat;
};

const TSwitchCase SwitchCases[] = {
    {"Client", &TfrmMain::actMandantWechseln, 6, "Andere KG (6)", "Abr.-Monat: Februar 2014"},
    {"Month", &TfrmMain::actAbrechnungsMonatAnlegen, 71, "Muster GmbH (5)", "Abr.-Monat: Januar 2014"},
};

const QString Question = QStringLiteral("Erfassungsmaske wird neu geladen, möchten Sie den Datensatz speichern?");

class SwitchTest : public RowsTest, public ::testing::WithParamInterface<TSwitchCase>
{
protected:
    // Runs the case's action and takes its row over with Enter in the list;
    // Stays: whether the list is expected to stay open (then Esc closes it).
    void TakeOver(bool stays)
    {
        RunAction(main.get()->*GetParam().Action, [this, stays](TFormQueryDialog *window) {
            ASSERT_TRUE(window->dsList->DataSource()->DataSet()->Locate(QStringLiteral("ID"), GetParam().TakenOver));
            ListTest::Key(window->dsList->DBGrid, Qt::Key_Return);
            EXPECT_EQ(window->isVisible(), stays);
            if (window->isVisible())
                ListTest::Key(window->dsList->DBGrid, Qt::Key_Escape);
        });
    }
};

INSTANTIATE_TEST_SUITE_P(Rows, SwitchTest, ::testing::ValuesIn(SwitchCases),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(SwitchTest, ARowThatFailsItsCheckKeepsTheClientAndMonthEverywhere)
{
    NewFilledRow();
    F("LOHNARTNUMMER")->Clear();
    messages.Clear();
    messages.Answer(mrYes);
    TakeOver(true);
    EXPECT_EQ(Shown(), QStringList({Question, QStringLiteral("Lohnart muss angegeben werden.")}));
    EXPECT_EQ(main->ReadEinstellung(QStringLiteral("EINSTELLUNG"), QStringLiteral("MANDANT")), QStringLiteral("5"));
    EXPECT_EQ(main->ReadEinstellung(QStringLiteral("EINSTELLUNG"), QStringLiteral("ABRECHNUNGSMONAT")),
              QStringLiteral("72"));
    EXPECT_EQ(main->MandantID(), 5);
    EXPECT_EQ(main->AbrMonatID(), 72);
    EXPECT_EQ(main->labMandant->text(), QStringLiteral("Muster GmbH (5)"));
    EXPECT_EQ(main->labAbrMonat->text(), QStringLiteral("Abr.-Monat: Februar 2014"));
    EXPECT_EQ(frame()->ColumnsClientID, 5);
    EXPECT_EQ(frame()->GridColumns().size(), 11);
    ASSERT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 8.0);

    // Mended, the row and the next one go to the client and month on show.
    F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
    frame()->actSpeichern->trigger();
    frame()->actAnlegen->trigger();
    FillRow();
    frame()->actSpeichern->trigger();
    EXPECT_EQ(StoredRows(), 2);
    EXPECT_EQ(StoredRows(QStringLiteral("MANDANTID = 5 and AMONAT = 72 and PERSONALNUMMER = 101 and LOHNART = 81")), 2);
    EXPECT_EQ(Rows()->RecordCount(), 2);

    // The columns' widths go to the options of the client they were built from.
    const int column = frame()->cxGridBewDatModel->FieldColumn(F("KSTNUMMER"));
    frame()->cxGridBewDatDBTV1->horizontalHeader()->resizeSection(column, 140);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where FELDNAME = 'KOSTENSTELLE' and MANDANTID = 5")),
              140);
}

TEST_P(SwitchTest, ARowSavedOnYesBelongsToTheOldClientAndMonth)
{
    NewFilledRow();
    messages.Clear();
    messages.Answer(mrYes);
    TakeOver(false);
    EXPECT_EQ(Shown(), QStringList({Question}));
    EXPECT_EQ(StoredRows(QStringLiteral("MANDANTID = 5 and AMONAT = 72 and PERSONALNUMMER = 101")), 1);
    EXPECT_EQ(main->labMandant->text(), QString::fromUtf8(GetParam().Mandant));
    EXPECT_EQ(main->labAbrMonat->text(), QString::fromUtf8(GetParam().AbrMonat));
    EXPECT_NE(Rows()->State(), dsInsert);
}

} // namespace
