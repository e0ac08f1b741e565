#pragma once
// "Abrechnungsmonat": the accounting months of the database (shared by all
// clients). The list picks the current month (EINSTELLUNG/ABRECHNUNGSMONAT);
// the form chooses a month and a year.
//
// Months are written by statements of their own, each committed at once in
// a short transaction: a new month, a changed month. The month the form
// showed, chosen again, writes nothing; a changed one is written only while
// the row still holds the month the form showed, so that another
// workstation's change or delete meanwhile is told and stays. A month is stored as
// its first day. A month that movement rows use cannot be changed; the
// database refuses to delete it (and one that notes use), and the dialog
// one that employees belong to, with the same in-use message. The
// current-month setting is cleared only once a delete has committed.
//
// The list reads in a transaction of the dialog's own, so that its commits
// and rollbacks never touch the capture frame's work.

#include "app/masterdata/tmasterdatadialog.h"

#include <QDate>

#include <functional>
#include <optional>

class QComboBox;
class QSpinBox;
class TIBSQL;

class TfrmAbrMonat : public TMasterDataDialog
{
    Q_OBJECT

public:
    explicit TfrmAbrMonat(TfrmMain &main);

    // The list in select mode, on the current month.
    bool Execute();

    // Runs one statement (Bind sets its parameters) in a transaction of its
    // own and commits it; true when it produced a row. Errors pass on.
    bool ExecuteStatement(const QString &SQL, const std::function<void(TIBSQL &)> &Bind);
    // 1 to 12 to "Januar" to "Dezember"; empty for any other number.
    static QString MonatName(int Monat);
    // "Januar" to "Dezember" to "01" to "12"; empty for any other text.
    static QString MonatNummer(const QString &Name);
    bool IsMonatVerwendet(qint64 ID);
    // Whether employees belong to the month (of any client).
    bool HasEmployees(qint64 ID);
    bool MonatExistiert(const QDate &Monat);
    void InsertMonat(const QDate &Monat);
    // Changes the month to Monat while it still holds Gelesen (the month
    // the form showed), committed at once; false when another workstation
    // changed or deleted it meanwhile, and nothing was written.
    bool UpdateMonat(qint64 ID, const QDate &Gelesen, const QDate &Monat);
    // Whether the month with ID is gone.
    bool MonatGeloescht(qint64 ID);

    bool WritesSomething() const override;

    void DlgAnlegen() override;
    void DlgBearbeiten() override;
    void DlgLoeschen() override;
    void DlgUebernehmen() override;

    QComboBox *cbMonat;
    QSpinBox *sedtJahr;

private:
    // Runs one statement (Bind sets its parameters, Ran reads what it did)
    // in a transaction of its own and commits it. Errors pass on.
    void RunStatement(const QString &SQL, const std::function<void(TIBSQL &)> &Bind,
                      const std::function<void(TIBSQL &)> &Ran);
    // Puts Monat into the month list and year (an invalid date leaves both).
    void FormShow(const QDate &Monat);
    // The first day of the chosen month.
    QDate ChosenMonth() const;
    // The list read again, on the row of Field = Value.
    void ReopenAt(const QString &field, const QVariant &value);
    void ibdsAbrMonatCalcFields(TDataSet &dataSet);

    // The month the form shows for a change; none for a new month.
    std::optional<QDate> FShown;
};
