// The wage of every movement row of the demo client's current month, as the
// capture frame shows it and as the capture list prints it: the same text.

#include "app/capture/tframebewdat.h"
#include "app/report/tfrmerfassungsliste.h"
#include "bench/kvrdemodata.h"
#include "framework/edits/teditex.h"
#include "platform/ibx/tibdataset.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tfield.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace {

class DemoMonthWagesTest : public MasterDataTest
{
protected:
    // "number: wage" of every row the frame shows, one employee after the
    // other, confirmed by number as the clerk does.
    QStringList FrameWages(const QStringList &numbers) const
    {
        TframeBewdat *frame = main->frameBewdat;
        QStringList wages;
        for (const QString &number : numbers) {
            frame->edtPersonalNr->setText(number);
            frame->edtPersonalNr->CheckInput();
            QCoreApplication::processEvents();
            frame->ibdsBewegdaten->FetchAll();
            TDataSetTableModel *model = frame->cxGridBewDatModel;
            const int column = model->FieldColumn(frame->ibdsBewegdaten->FieldByName(QStringLiteral("LOHN")));
            for (int row = 0; row < model->rowCount(); ++row)
                wages << number + QStringLiteral(": ") + model->index(row, column).data().toString();
        }
        return wages;
    }

    // "number: wage" of every data line of the month's list of all
    // employees, and the employees' numbers in the order of the list.
    QStringList ListWages(qint64 client, QStringList *numbers) const
    {
        TfrmErfassungsliste dialog(nullptr, dmDaten->dbMandant);
        dialog.SetMandantID(client);
        dialog.cbMonat->setCurrentIndex(1);
        dialog.sedtJahr->setValue(2014);
        EXPECT_TRUE(dialog.ReadList());
        const qsizetype lohn = dialog.ColumnFields().indexOf(QStringLiteral("LOHN"));
        QStringList wages;
        QString number;
        while (dialog.NextRow()) {
            TkvrfrxReport &report = dialog.Report();
            if (report.GetLineMemo(0)->Visible) {
                // A person's line: "1002 - Name, Vorname".
                number = report.GetLineMemo(0)->Text.section(QStringLiteral(" - "), 0, 0);
                numbers->append(number);
            } else {
                wages << number + QStringLiteral(": ") + report.GetDataColumn(lohn)->Text;
            }
        }
        return wages;
    }
};

TEST_F(DemoMonthWagesTest, FrameAndListShowTheSameWageOnEveryRow)
{
    const KvrDemoData::TCounts counts = KvrDemoData::Fill(*dmDaten->dbMandant, {20, 3, 5});
    // 1001 gets the row of 8,50 hours at 13,35 that a payroll office computes
    // as 113,475 and the binary double holds as 113,47499...
    const QString current = QStringLiteral("ABRMONAT = %1 and MANDANTID = %2").arg(counts.CurrentMonthID).arg(counts.ClientID);
    const qint64 person = Value(QStringLiteral("select ID from KVR_PERSONAL where PERSONALNR = '1001' and ") + current);
    const qint64 lohnart = Value(
        QStringLiteral("select ID from KVR_LOHNART where LOHNART = '         1' and MANDANTID = %1").arg(counts.ClientID));
    const qint64 kst =
        Value(QStringLiteral("select ID from KVR_KST where KOSTENSTELLE = '100' and MANDANTID = %1").arg(counts.ClientID));
    Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, KOSTENSTELLE, LOHNART, "
                         "ARBEITSSTUNDEN, VERGUETUNG, MANDANTID, IMPORTIERT) values (gen_id(NEXTID, 1), %1, %2, "
                         "'2014-02-03', %3, %4, 8.5, 13.35, %5, 0)")
              .arg(person)
              .arg(counts.CurrentMonthID)
              .arg(kst)
              .arg(lohnart)
              .arg(counts.ClientID)});
    main->ReloadErfassungsmaske();

    QStringList numbers;
    QStringList list = ListWages(counts.ClientID, &numbers);
    ASSERT_EQ(list.size(), 19 * 5 + 1);
    QStringList frame = FrameWages(numbers);
    std::sort(list.begin(), list.end());
    std::sort(frame.begin(), frame.end());
    EXPECT_EQ(frame, list);
    EXPECT_TRUE(list.contains(QStringLiteral("1001: 113,48"))) << list.join(u'\n').toStdString();
    // An exact half cent of the demo data (12,50 an hour for 160 hours and 5
    // overtime hours at 25 %: 2015,625).
    EXPECT_TRUE(list.contains(QStringLiteral("1013: 2015,63"))) << list.join(u'\n').toStdString();
}

} // namespace
