#pragma once
// The capture frame's rows in the shown main window: choosing a person by
// keys, rows stored beside the frame, a new row filled as the default
// options require, and counts read by a connection of its own.

#include "app/capture/tframebewdat.h"
#include "framework/core/qorstrutils.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/edits/teditex.h"
#include "platform/ibx/tibdataset.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"
#include "tests/app/capture/tst_capture_fixture.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/runmodal.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLineEdit>

class RowsTest : public CaptureTest
{
protected:
    void SetUp() override
    {
        CaptureTest::SetUp();
        main->show();
        Activate(main.get());
    }

    TIBDataSet *Rows() const { return frame()->ibdsBewegdaten; }
    TIBDataSet *Note() const { return frame()->ibdsMemo; }
    TField *F(const char *name) const { return Rows()->FieldByName(QLatin1String(name)); }

    // Types Number into the personnel-number edit and confirms it with Enter.
    void ChoosePerson(const QString &number) const
    {
        QLineEdit *edit = frame()->edtPersonalNr;
        edit->setFocus();
        edit->selectAll();
        Type(number);
        Press(Qt::Key_Return);
    }

    // The next pick list of employees takes Number with Enter; Driven tells
    // whether it came.
    static void PickNextFromList(const QString &number, bool *driven)
    {
        msgtest::DriveNextModal<TFormQueryDialog>(
            [number](TFormQueryDialog *window) {
                ASSERT_TRUE(window->dsList->DataSource()->DataSet()->Locate(QStringLiteral("PERSONALNR"), number));
                ListTest::Key(window->dsList->DBGrid, Qt::Key_Return);
            },
            driven);
    }

    // A February row of employee 1001 (ID 101) with wage type 1, 8 hours at
    // 12.50, stored and committed beside the frame.
    void StoreRow(qint64 id, qint64 kostenstelle, int importiert = 0) const
    {
        Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                             "KOSTENSTELLE, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                             "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT, GEAENDERT) values (%1, 101, 72, "
                             "'2014-02-03', '2014-02-07', %2, 81, 1, 8, 12.5, 0, 0, 5, %3, '2014-02-10 08:00')")
                  .arg(id)
                  .arg(kostenstelle)
                  .arg(importiert)});
    }

    // What the default options need, typed into the row being edited.
    void FillRow() const
    {
        F("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
        F("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
        F("KSTNUMMER")->SetAsString(QStringLiteral("100"));
        F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
        F("ARBEITSSTUNDEN")->SetAsFloat(8);
        F("VERGUETUNG")->SetAsFloat(12.5);
    }

    // Chooses 1001 and appends a row filled as above.
    void NewFilledRow() const
    {
        ChoosePerson(QStringLiteral("1001"));
        frame()->actAnlegen->trigger();
        FillRow();
    }

    qint64 StoredRows(const QString &where = QStringLiteral("1 = 1")) const
    {
        return Value(QStringLiteral("select count(*) from KVR_BEWDAT where ") + where);
    }

    qint64 StoredNotes() const { return Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN")); }

    // The texts of the messages shown, in order.
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto &message : messages.Messages())
            texts << message.Text();
        return texts;
    }

    // The focused control's name.
    static QString Focused()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};
