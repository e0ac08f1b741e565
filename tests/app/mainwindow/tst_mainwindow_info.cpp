// "Info über QOR-Kolvarendaten" from the main window on the real client
// database, driven by the keyboard: the about box, then the detail dialog.

#include "app/mainwindow/tfrmmain.h"
#include "framework/edits/teditex.h"
#include "framework/info/tfrmproginfodetail.h"
#include "framework/info/tfrmqorinfoueber.h"
#include "framework/info/tinfotree.h"
#include "tests/app/mainwindow/tst_mainwindow_fixture.h"
#include "tests/framework/info/tst_info_helpers.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

namespace {

// Lends the test process the program's name and version, which the info windows display, and puts
// the former ones back afterwards.
class MainWindowInfoTest : public ClientDatabaseTest
{
protected:
    void SetUp() override
    {
        ClientDatabaseTest::SetUp();
        FName = QCoreApplication::applicationName();
        FVersion = QCoreApplication::applicationVersion();
        // Set before the test creates the window, so everything it opens sees these values.
        QCoreApplication::setApplicationName(QStringLiteral("QOR-Kolvarendaten"));
        QCoreApplication::setApplicationVersion(QStringLiteral("4.0.0"));
    }

    void TearDown() override
    {
        // The window goes first, while the data module and the database are still there.
        frm.reset();
        QCoreApplication::setApplicationName(FName);
        QCoreApplication::setApplicationVersion(FVersion);
        ClientDatabaseTest::TearDown();
    }

    std::unique_ptr<TfrmMain> frm;

private:
    QString FName;
    QString FVersion;
};

} // namespace

// The windows are modal and nested, so the steps are prepared from the inside out: first what
// happens in the details, then in the about box, then the keys that open them.
TEST_F(MainWindowInfoTest, InfoOpensTheAboutBoxAndItsDetailsByKeyboard)
{
    // Catches messages of the program; the last check expects that none came.
    ScriptedMsgDlg messages;
    frm = std::make_unique<TfrmMain>();
    frm->show();
    infotest::Activate(frm.get());
    // Both dialogs date the version by the last change of the running executable, so the expected
    // text is taken from the file and not written down.
    const QString fileDate = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date().toString(
        QStringLiteral("dd.MM.yyyy"));

    // Runs while the detail dialog is open and ends by closing it with Escape, which returns
    // control to the about box.
    const auto detail = [&](TfrmProgInfoDetail *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Programminformationen"));
        // The version 4.0.0 is shortened differently: "4" here and "4.0" in the about box.
        EXPECT_EQ(dlg->edtProgrammversion->text(), QStringLiteral("4"));
        EXPECT_EQ(dlg->edtVersionDatum->text(), fileDate);
        EXPECT_TRUE(dlg->PageControl->isTabVisible(dlg->PageControl->indexOf(dlg->tsDatenbank)));
        QTreeWidgetItem *client = dlg->vstDatenbank->FindNode(nullptr, QStringLiteral("Mandantendatenbank"));
        // Stops here on a missing node, since the lookups below search under it.
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(dlg->vstDatenbank->FindNode(client, QStringLiteral("Datenbank"))->text(1), dbPath);
        EXPECT_EQ(dlg->vstDatenbank->FindNode(client, QStringLiteral("DB-Version"))->text(1), QStringLiteral("5"));
        QTreeWidgetItem *users = dlg->vstDatenbank->FindNode(client, QStringLiteral("Benutzeranzahl"));
        ASSERT_NE(users, nullptr);
        EXPECT_EQ(users->text(1), QStringLiteral("1"));
        ASSERT_EQ(users->childCount(), 1);
        EXPECT_EQ(users->child(0)->text(0), QStringLiteral("Benutzer 1"));
        QTreeWidgetItem *other = dlg->vstDatenbank->FindNode(client, QStringLiteral("Sonstiges"));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(dlg->vstDatenbank->FindNode(other, QStringLiteral("ODS-Version"))->text(1),
                  QStringLiteral("12.0 (Firebird 3.0)"));
        EXPECT_EQ(dlg->vstDatenbank->FindNode(other, QStringLiteral("Seitengröße"))->text(1), QStringLiteral("4096"));
        // The support tools stay hidden in the program.
        EXPECT_FALSE(dlg->pnlDBUnten->isVisibleTo(dlg->tsDatenbank));
        QTest::keyClick(dlg, Qt::Key_Escape);
    };
    // Runs while the about box is open. It checks the texts, opens the details with the access
    // letter W and closes the box.
    const auto about = [&](TFrmQORInfoUeber *box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Info über QOR-Kolvarendaten"));
        EXPECT_EQ(box->lblVersionCaption->text(), QStringLiteral("Version:"));
        EXPECT_EQ(box->lblVersion->text(), QStringLiteral("4.0"));
        EXPECT_EQ(box->lblVomCaption->text(), QStringLiteral("vom:"));
        EXPECT_EQ(box->lblVom->text(), fileDate);
        EXPECT_EQ(box->lblEmail->text(), QStringLiteral("support@example.de"));
        infotest::Activate(box);
        // The handler for the detail dialog is built before the key is pressed, because the dialog
        // is modal and would otherwise wait unanswered.
        infotest::PressMnemonic(box, Qt::Key_W, infotest::DriveWhenShown<TfrmProgInfoDetail>(detail));
        // Closing the details must leave the about box open.
        EXPECT_TRUE(box->isVisible());
        QTest::keyClick(box, Qt::Key_Escape);
    };
    // Armed before the menu is used, for the same reason; the result tells afterwards whether the
    // box appeared.
    const auto aboutShown = infotest::DriveWhenShown<TFrmQORInfoUeber>(about);

    // "&Hilfe", then its last item.
    QTest::keyClick(frm.get(), Qt::Key_H, Qt::AltModifier);
    QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, frm->mnuHilfe);
    // The first Down selects the first item, the second moves on to the info item.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->activeAction(), frm->actInfo);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(*aboutShown);
    EXPECT_TRUE(messages.Messages().empty());
}
