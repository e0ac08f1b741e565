// The automatic save's setting as the clerk changes it: switched in the
// settings dialog, opened from the main window's menu as the program opens
// it, the next row the clerk confirms by Tab out of the last field follows
// the new setting without a restart of the program.

#include "app/mainwindow/tfrmmain.h"
#include "app/settings/tfrmeinstellung.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "tests/app/capture/tst_framebewdat_rows_fixture.h"
#include "tests/support/clerkinput.h"

#include <QCheckBox>

namespace {

struct TAutoSaveCase
{
    const char *Name;
    bool Before;
};

class AutoSaveSettingTest : public RowsTest, public ::testing::WithParamInterface<TAutoSaveCase>
{
protected:
    void TabTo(const char *name) const
    {
        clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [name] { return Focused() == QLatin1String(name); });
        ASSERT_EQ(Focused(), QLatin1String(name));
    }

    // A row of wage type 1 typed into the new row and confirmed by Tab out
    // of the last field.
    void TypeAndConfirmRow(const QString &hours) const
    {
        ASSERT_EQ(Rows()->State(), dsInsert);
        ASSERT_NO_FATAL_FAILURE(TabTo("edtLOHNART"));
        qobject_cast<QLineEdit *>(QApplication::focusWidget())->selectAll();
        clerk::Type(QStringLiteral("1"));
        ASSERT_NO_FATAL_FAILURE(TabTo("edtARBEITSSTUNDEN"));
        qobject_cast<QLineEdit *>(QApplication::focusWidget())->selectAll();
        clerk::Type(hours);
        ASSERT_NO_FATAL_FAILURE(TabTo("edtUEBERSTUNDENZUSCHLAG"));
        clerk::Key(Qt::Key_Tab);
    }

    // The settings dialog from the main window's action, its check box
    // "nach Speichern automatisch erzeugen" switched by Space and the
    // dialog closed by a click on "Übernehmen".
    int ToggleAutoSaveInTheDialog() const
    {
        int result = -1;
        msgtest::RunModal<TfrmEinstellung>(
            [this] {
                main->actEinstellung->trigger();
                return 0;
            },
            [&result](TfrmEinstellung *dlg) {
                dlg->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
                dlg->cbBewOptAutoDatensatz->setFocus();
                QTest::keyClick(dlg->cbBewOptAutoDatensatz, Qt::Key_Space);
                QTest::mouseClick(dlg->btnUebernehmen, Qt::LeftButton);
                QCoreApplication::processEvents();
                if (dlg->isVisible())
                    dlg->btnAbbrechen->click();
                result = dlg->result();
            });
        Activate(main.get());
        return result;
    }
};

const TAutoSaveCase AutoSaveCases[] = {
    {"SwitchedOff", true},
    {"SwitchedOn", false},
};

INSTANTIATE_TEST_SUITE_P(Setting, AutoSaveSettingTest, ::testing::ValuesIn(AutoSaveCases),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(AutoSaveSettingTest, TheNextConfirmedRowFollowsTheSettingChangedInTheDialog)
{
    const TAutoSaveCase &c = GetParam();
    WriteEinstellung(QStringLiteral("BEWDAT_AUTODATENSATZ"), c.Before ? QStringLiteral("1") : QStringLiteral("0"));
    ChoosePerson(QStringLiteral("1001"));
    clerk::Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(TypeAndConfirmRow(QStringLiteral("8")));
    ASSERT_EQ(StoredRows(), 1);
    // Saved twice by the old setting: the first save's reading of it is
    // what the second goes by.
    if (!c.Before)
        clerk::Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(TypeAndConfirmRow(QStringLiteral("7")));
    ASSERT_EQ(StoredRows(), 2);
    EXPECT_EQ(Rows()->State(), c.Before ? dsInsert : dsBrowse);

    ASSERT_EQ(ToggleAutoSaveInTheDialog(), mrOk) << Shown().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(Value(QStringLiteral("select count(*) from VALUELIST where SECTION = 'KVREINSTELLUNG' and IDENT = "
                                   "'BEWDAT_AUTODATENSATZ' and DATA = '%1'")
                        .arg(c.Before ? 0 : 1)),
              1);

    // The same clerk, the same program: the next confirmed row goes by the
    // new setting.
    ChoosePerson(QStringLiteral("1001"));
    clerk::Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(TypeAndConfirmRow(QStringLiteral("6")));
    EXPECT_EQ(StoredRows(QStringLiteral("ARBEITSSTUNDEN = 6")), 1);
    EXPECT_EQ(Rows()->State(), c.Before ? dsBrowse : dsInsert) << "the next row after the save";
    EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
    EXPECT_TRUE(messages.Messages().empty()) << Shown().join(QLatin1Char('|')).toStdString();
}

} // namespace
