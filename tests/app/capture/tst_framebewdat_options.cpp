// The capture keeps the options it was built with, and a column's option
// changed in "Einstellung..." takes effect in the capture at once, whichever
// button closes the dialog: "Abbrechen" keeps what was written, and the
// frame is not rebuilt then.

#include "app/mainwindow/tfrmmain.h"
#include "app/settings/tfrmeinstellung.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "tests/app/capture/tst_framebewdat_rows_fixture.h"
#include "tests/support/runmodal.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>

namespace {

struct TSettingsCase
{
    const char *Name;
    bool Ok; // "Übernehmen", else "Abbrechen"
};

class OptionsTest : public RowsTest, public ::testing::WithParamInterface<TSettingsCase>
{
protected:
    // Opens "Einstellung..." as the main window does and toggles the box of
    // the option at Row, then closes the dialog as the case says.
    void ToggleInSettings(int row, QCheckBox *TfrmEinstellung::*box)
    {
        msgtest::RunModal<TfrmEinstellung>(
            [this] {
                main->actEinstellung->trigger();
                return 0;
            },
            [&](TfrmEinstellung *dlg) {
                dlg->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
                dlg->lbDatenfelder->setCurrentRow(row);
                QCheckBox *check = dlg->*box;
                check->setFocus();
                QTest::keyClick(check, Qt::Key_Space);
                (GetParam().Ok ? dlg->btnUebernehmen : dlg->btnAbbrechen)->click();
            });
        Activate(main.get());
    }
};

INSTANTIATE_TEST_SUITE_P(Buttons, OptionsTest,
                         ::testing::Values(TSettingsCase{"Uebernehmen", true}, TSettingsCase{"Abbrechen", false}),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(OptionsTest, AFieldMadeRequiredInTheSettingsIsCheckedAtTheNextSave)
{
    ChoosePerson(QStringLiteral("1001"));
    // Kostenträger, the fourth option.
    ToggleInSettings(3, &TfrmEinstellung::cbEingabepflicht);
    ASSERT_EQ(Value(QStringLiteral("select EINGEBEN from KVR_BEWOPT where ID = 504")), 1);
    messages.Clear();
    frame()->actAnlegen->trigger();
    FillRow();
    frame()->actSpeichern->trigger();
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Kostenträger muss angegeben werden."));
    EXPECT_EQ(Focused(), QStringLiteral("edtKOSTENTRAEGER"));
    EXPECT_EQ(StoredRows(), 0);
}

TEST_P(OptionsTest, AFieldCarriedOverInTheSettingsIsTakenOverByTheNextRow)
{
    StoreRow(900, 52);
    ChoosePerson(QStringLiteral("1001"));
    // Kostenstelle, the third option.
    ToggleInSettings(2, &TfrmEinstellung::cbUebernahme);
    ASSERT_EQ(Value(QStringLiteral("select UEBERNAHME from KVR_BEWOPT where ID = 503")), 1);
    frame()->actAnlegen->trigger();
    ASSERT_EQ(Rows()->State(), dsInsert);
    EXPECT_EQ(F("KSTNUMMER")->AsString(), QStringLiteral("200"));
}

} // namespace
