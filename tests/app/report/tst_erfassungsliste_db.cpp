// The capture list on a real client database: the rows of the current
// client only, for all and for the frame's person; a month that does not
// exist; and the dialog opened from the main window.

#include "app/report/tfrmerfassungsliste.h"
#include "app/start/tdmdaten.h"
#include "framework/buttons/tqorbitbtn.h"
#include "tests/app/capture/tst_capture_fixture.h"
#include "tests/framework/report/tst_report_helpers.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

class ErfassungslisteDbTest : public CaptureTest
{
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        // Client 6's employee 1001 has a row in the same month: it must
        // never reach client 5's list.
        Exec({
            Row(1, 101, 51, 81, 8),
            Row(2, 101, 52, 81, 4),
            Row(3, 102, 51, 82, 2),
            Row(4, 106, 151, 181, 9),
            QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, ART, NACHRICHT) "
                           "values (1, 101, 72, 'Info', 'Urlaub ab 20.')"),
        });
        TqxfrxReport::SetViewer([this](const TPreparedReport &pages, QWidget *) { shown.append(pages.Dump()); });
    }

    void TearDown() override
    {
        TqxfrxReport::SetViewer({});
        CaptureTest::TearDown();
    }

    static QString Row(int id, int person, int kst, int lohnart, double stunden)
    {
        const int client = person == 106 ? 6 : 5;
        return QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, KOSTENSTELLE, "
                              "LOHNART, ARBEITSSTUNDEN, VERGUETUNG, MANDANTID, IMPORTIERT) values (%1, %2, 72, "
                              "'2014-02-03', %3, %4, %5, 12.5, %6, 0)")
            .arg(id)
            .arg(person)
            .arg(kst)
            .arg(lohnart)
            .arg(stunden)
            .arg(client);
    }

    // Chooses the month and the persons and runs the preview.
    void Preview(TfrmErfassungsliste &dialog, int monat, int jahr, bool aktuell)
    {
        dialog.cbMonat->setCurrentIndex(monat - 1);
        dialog.sedtJahr->setValue(jahr);
        (aktuell ? dialog.rbAktuell : dialog.rbAlle)->setChecked(true);
        dialog.actVorschau->trigger();
    }

    QStringList shown;
};

TEST_F(ErfassungslisteDbTest, ListKeepsToTheCurrentClient)
{
    const struct
    {
        bool aktuell;
        bool secondPerson;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.aktuell);
        shown.clear();
        TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
        dialog.SetMandantID(5);
        dialog.SetPersonalNr(QStringLiteral("1001"));
        Preview(dialog, 2, 2014, c.aktuell);
        ASSERT_EQ(shown.size(), 1);
        const QString &dump = shown.first();
        EXPECT_TRUE(dump.contains(QStringLiteral("1001 - Muster, Max")));
        EXPECT_TRUE(dump.contains(QStringLiteral("100 - Verwaltung")));
        EXPECT_TRUE(dump.contains(QStringLiteral("200 - Vertrieb")));
        EXPECT_TRUE(dump.contains(QStringLiteral("Urlaub ab 20.")));
        EXPECT_TRUE(dump.contains(QStringLiteral("1 - Stundenlohn")));
        EXPECT_TRUE(dump.contains(QStringLiteral("03.02.2014")));
        EXPECT_TRUE(dump.contains(QStringLiteral("8,00")));
        EXPECT_EQ(dump.contains(QStringLiteral("1002 - Beispiel, Erika")), c.secondPerson);
        EXPECT_FALSE(dump.contains(QStringLiteral("Fremd")));
        EXPECT_FALSE(dump.contains(QStringLiteral("9,00")));
        EXPECT_TRUE(messages.Messages().empty());
    }
}

TEST_F(ErfassungslisteDbTest, ClientListEqualsTheReference)
{
    FixedReportClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 0, 0)));
    TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
    dialog.SetMandantID(5);
    Preview(dialog, 2, 2014, false);
    ASSERT_EQ(shown.size(), 1);
    // The program's version and file date change with every build.
    const QRegularExpression version(QStringLiteral("Kolvarendaten [^\n]*"));
    const QString dump = QString(shown.first()).replace(version, QStringLiteral("Kolvarendaten"));
    const QString reference = QStringLiteral(KVR_SOURCE_DIR "/tests/app/report/erfassungsliste_mandant5.txt");
    QFile file(reference);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(file.readAll());
    EXPECT_EQ(dump, expected) << "reference " << reference.toStdString();
}

TEST_F(ErfassungslisteDbTest, MonthWithoutRowOrWithoutDataRows)
{
    const struct
    {
        int monat;
        int jahr;
        bool error;
    } cases[] = {{3, 2014, true}, {2, 14, true}, {2, 0, true}, {1, 2014, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.monat).arg(c.jahr).toStdString());
        shown.clear();
        messages.Clear();
        TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
        dialog.SetMandantID(5);
        Preview(dialog, c.monat, c.jahr, false);
        if (c.error) {
            EXPECT_TRUE(shown.isEmpty());
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Last().Text(), QStringLiteral("Der Abrechnungsmonat existiert nicht."));
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().contains(QStringLiteral("Januar 2014")));
            EXPECT_FALSE(shown.first().contains(QStringLiteral("Muster, Max")));
            EXPECT_TRUE(messages.Messages().empty());
        }
    }
}

TEST_F(ErfassungslisteDbTest, FromTheMainWindowForTheFramesPerson)
{
    auto *edit = main->findChild<QLineEdit *>(QStringLiteral("edtPersonalNr"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("1001"));
    msgtest::RunModal<TfrmErfassungsliste>(
        [this] {
            main->actErfassungsliste->trigger();
            return 0;
        },
        [this](TfrmErfassungsliste *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Erfassungsliste"));
            EXPECT_NE(dialog->findChild<QLabel *>(), nullptr);
            EXPECT_EQ(dialog->findChild<QLabel *>()->text(), QStringLiteral("Abrechnungsmonat:"));
            EXPECT_EQ(dialog->rgPersonalauswahl->title(), QStringLiteral("Personalauswahl"));
            EXPECT_TRUE(dialog->rbAlle->isChecked());
            EXPECT_TRUE(dialog->rbAktuell->isEnabled());
            EXPECT_EQ(dialog->btnUebernehmen->text(), QStringLiteral("&Vorschau"));
            EXPECT_FALSE(dialog->btnUebernehmen->isEnabled());
            dialog->cbMonat->setCurrentIndex(1);
            EXPECT_TRUE(dialog->btnUebernehmen->isEnabled());
            dialog->sedtJahr->setValue(2014);
            dialog->rbAktuell->setChecked(true);
            dialog->btnUebernehmen->click();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().contains(QStringLiteral("1001 - Muster, Max")));
            EXPECT_FALSE(shown.first().contains(QStringLiteral("Beispiel")));
            EXPECT_FALSE(shown.first().contains(QStringLiteral("Fremd")));
            EXPECT_TRUE(dialog->isVisible());
            Activate(dialog);
            Press(Qt::Key_Escape);
        });
}

TEST_F(ErfassungslisteDbTest, CurrentPersonChoiceNeedsAPersonalNumber)
{
    TfrmErfassungsliste dialog(main.get(), dmDaten->dbMandant);
    dialog.SetMandantID(5);
    dialog.show();
    EXPECT_FALSE(dialog.rbAktuell->isEnabled());
    dialog.close();
}

} // namespace
