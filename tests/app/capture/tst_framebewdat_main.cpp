// The capture frame as the main window uses it: the settings dialog's
// "Übernehmen" offers the pending row before the frame is rebuilt, and the
// grid's column widths reach the client's options when the window closes.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "app/settings/tfrmeinstellung.h"
#include "framework/buttons/tqorbitbtn.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "tests/support/runmodal.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// "Einstellung..." closed with "Übernehmen".
void TakeOverSettings(TfrmMain &main)
{
    msgtest::RunModal<TfrmEinstellung>(
        [&main] {
            main.actEinstellung->trigger();
            return 0;
        },
        [](TfrmEinstellung *dialog) {
            dialog->btnUebernehmen->click();
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the settings stay open";
                dialog->btnAbbrechen->click();
            }
        });
}

TEST_F(RowsTest, SettingsTakenOverOfferThePendingRowBeforeTheFrameIsRebuilt)
{
    for (const int answer : {int(mrNo), int(mrYes)}) {
        SCOPED_TRACE(answer == mrYes ? "Ja" : "Nein");
        Activate(main.get());
        NewFilledRow();
        messages.Clear();
        messages.Answer(answer);
        TakeOverSettings(*main);

        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(),
                  QStringLiteral("Erfassungsmaske wird neu geladen, möchten Sie den Datensatz speichern?"));
        EXPECT_EQ(StoredRows(), answer == mrYes ? 1 : 0);
        EXPECT_EQ(Rows()->State(), dsBrowse);
        EXPECT_NE(frame()->Editor(QStringLiteral("LOHNART")), nullptr) << "rebuilt";
    }
}

// One question; a row that fails its check keeps the frame as it is.
TEST_F(RowsTest, SettingsTakenOverAskOnceAndAFailedSaveRebuildsNothing)
{
    NewFilledRow();
    F("LOHNARTNUMMER")->Clear();
    QWidget *const lohnart = frame()->Editor(QStringLiteral("LOHNART"));
    messages.Clear();
    messages.Answer(mrYes);
    TakeOverSettings(*main);
    EXPECT_EQ(Shown(), QStringList({QStringLiteral("Erfassungsmaske wird neu geladen, möchten Sie den Datensatz speichern?"),
                                  QStringLiteral("Lohnart muss angegeben werden.")}));
    EXPECT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 8.0);
    EXPECT_EQ(frame()->Editor(QStringLiteral("LOHNART")), lohnart) << "nothing rebuilt";
    EXPECT_EQ(StoredRows(), 0);
}

// The editor the frame puts the focus in holds its text selected, as one
// reached by Tab: typing replaces a carried-over value instead of adding to
// it.
TEST_F(RowsTest, TheFirstFieldOfANewRowHasItsTextSelected)
{
    SetOption("ANFANGSDATUM", "UEBERNAHME", QStringLiteral("1"));
    ChoosePerson(QStringLiteral("1001"));
    Press(Qt::Key_N, Qt::ControlModifier);
    auto *first = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("edtANFANGSDATUM"));
    EXPECT_EQ(first->selectedText(), QStringLiteral("01.02.2014"));
    Type(QStringLiteral("3.2.2014"));
    Press(Qt::Key_Return);
    EXPECT_EQ(F("ANFANGSDATUM")->DisplayText(), QStringLiteral("03.02.2014"));
}

TEST_F(RowsTest, AWidenedColumnIsInTheOptionsAfterClosing)
{
    ChoosePerson(QStringLiteral("1001"));
    QHeaderView *header = frame()->cxGridBewDatDBTV1->horizontalHeader();
    const int column = frame()->cxGridBewDatModel->FieldColumn(F("KSTNUMMER"));
    header->resizeSection(column, 140);
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where FELDNAME = 'KOSTENSTELLE'")), 60);

    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where FELDNAME = 'KOSTENSTELLE'")), 140);
}

} // namespace
