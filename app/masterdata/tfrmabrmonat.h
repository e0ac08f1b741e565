#pragma once
// "Abrechnungsmonat": the accounting months of the database (shared by all
// clients). The list picks the current month (EINSTELLUNG/ABRECHNUNGSMONAT);
// the form chooses a month and a year.
//
// Months are written by statements of their own, each committed at once in
// a short transaction: a new month, a changed month. A month is stored as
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
    void UpdateMonat(qint64 ID, const QDate &Monat);

    void DlgAnlegen() override;
    void DlgBearbeiten() override;
    void DlgLoeschen() override;
    void DlgUebernehmen() override;

    QComboBox *cbMonat;
    QSpinBox *sedtJahr;

private:
    // Puts Monat into the month list and year (an invalid date leaves both).
    void FormShow(const QDate &Monat);
    // The first day of the chosen month.
    QDate ChosenMonth() const;
    // The list read again, on the row of Field = Value.
    void ReopenAt(const QString &field, const QVariant &value);
    void ibdsAbrMonatCalcFields(TDataSet &dataSet);
};
