#pragma once
// The wage-type dialog's surroundings: client 5 (the current one) with two
// wage types, 7 (ID 71: imported, a salary taxed at a flat rate, booked to
// cost centre 200) and 8 (ID 72: an unknown booking kind "XX", processing
// code ABB), cost centre 200 "Vertrieb" (ID 52), and client 6 with wage type
// 9 (ID 61) and cost centre 300 (ID 62).

#include "app/masterdata/tfrmlohnart.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/db/grids/tqordbgridsort.h"
#include "tests/app/masterdata/tst_fakeframe.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>

class LohnartTest : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (5, 5, 'Lohn GmbH', 1)"),
              QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME, AKTIV) values (6, 6, 'Andere KG', 1)"),
              QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                             "values (52, '200', 'Vertrieb', 1, 5)"),
              QStringLiteral("insert into KVR_KST (ID, KOSTENSTELLE, BEZEICHNUNG, AKTIV, MANDANTID) "
                             "values (62, '300', 'Fremd', 1, 6)"),
              QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, VERSTEUERUNG, "
                             "PAUSCHALSATZ, KOSTENSTELLE, MANDANTID, IMPORTIERT, SVPFL) "
                             "values (71, '         7', 'Gehalt', 'Brutto', 'G', 'pauschal', 20, 52, 5, 1, 1)"),
              QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, VERARBKZ, "
                             "VERSTEUERUNG, MANDANTID) values (72, '         8', 'Sonder', 'Brutto', 'XX', 'ABB', "
                             "'nein', 5)"),
              QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, MANDANTID) "
                             "values (61, '         9', 'Fremd', 'Brutto', 'G', 6)")});
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        main->LoadCurrentSelection();
    }

    // The main window's action, while Drive works the list.
    void RunLohnart(const std::function<void(TFormQueryDialog *)> &drive)
    {
        RunAction(main->actLohnartErfassen, drive);
    }

    // Edit on the row with ID, while Drive works the form.
    void EditRow(TFormQueryDialog *window, qint64 id, const std::function<void(TfrmLohnart *)> &drive)
    {
        GoTo("ibdsLohnart", id);
        msgtest::DriveNextModal<TfrmLohnart>(drive);
        window->dsList->tbEdit->trigger();
    }

    // What the list shows of the current row in the column Label.
    QString GridText(TFormQueryDialog *window, const char *label) const
    {
        const QAbstractItemModel *model = window->dsList->DBGrid->model();
        const int row = List("ibdsLohnart")->RecNo() - 1;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() == QString::fromUtf8(label))
                return model->data(model->index(row, column)).toString();
        }
        ADD_FAILURE() << "no column " << label;
        return QString();
    }

    // A line of a drop-down list chosen as the user does.
    static void Choose(QComboBox *box, const char *line)
    {
        const int index = box->findText(QString::fromUtf8(line));
        ASSERT_GE(index, 0) << line;
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    qint64 Count(const QString &condition) const
    {
        return Value(QStringLiteral("select count(*) from KVR_LOHNART where ") + condition);
    }
};
