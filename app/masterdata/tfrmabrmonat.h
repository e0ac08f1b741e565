#pragma once
// "Abrechnungsmonat": the accounting months of the database (shared by all
// clients). The list picks the current month (EINSTELLUNG/ABRECHNUNGSMONAT);
// the form chooses a month and a year.
//
// Months are written by statements of their own, each committed at once
// with the dialog's transaction: a new month, a changed month. The month the
// form showed, chosen again, writes nothing; a changed one is written only
// while the row still holds the month the form showed, so that another
// workstation's change or delete meanwhile is told and stays. A month is
// stored as its first day.
//
// Each write leaves the workstation's save mark in its statement. When the
// connection is lost while the month is saved, the clerk reads the German
// box and the form stays with his choice; his next "Übernehmen" makes the
// connection anew and, when the commit got no answer, first reads what
// became of that save: stored as written (told, the form closes), stored
// and changed by another workstation since (told; the form stays with his
// choice unless the month holds it, written only by his next save), deleted
// by another workstation (told; his choice comes back as a new month), or
// not stored (the save goes on). The list is read again inside the save;
// a reading that failed is done by the next "Übernehmen".
//
// A month that movement rows use cannot be changed; the database refuses
// to delete it (and one that notes use), and the dialog one that employees
// belong to, with the same in-use message. The current-month setting is
// cleared only once a delete has committed.
//
// The list reads in a transaction of the dialog's own, so that its commits
// and rollbacks never touch the capture frame's work.

#include "app/masterdata/tmasterdatadialog.h"

#include <QDate>

#include <functional>
#include <optional>
#include <utility>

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
    // The key of the new month, committed at once.
    qint64 InsertMonat(const QDate &Monat);
    // Changes the month to Monat while it still holds Gelesen (the month
    // the form showed), committed at once; false when another workstation
    // changed or deleted it meanwhile, and nothing was written.
    bool UpdateMonat(qint64 ID, const QDate &Gelesen, const QDate &Monat);
    // Whether the month with ID is gone.
    bool MonatGeloescht(qint64 ID);

    bool WritesSomething() const override;
    // The form's month saved: written, refused with a word, or what became
    // of an earlier save in doubt told; aborts while the form must stay.
    void SaveRow() override;

    void DlgAnlegen() override;
    void DlgBearbeiten() override;
    void DlgLoeschen() override;
    void DlgUebernehmen() override;

    QComboBox *cbMonat;
    QSpinBox *sedtJahr;

private:
    // What a save of the form's month came to.
    enum class TSaved { Done, FormAgain };

    // Runs one statement (Bind sets its parameters, Ran reads what it did)
    // in a transaction of its own and commits it. Errors pass on.
    void RunStatement(const QString &SQL, const std::function<void(TIBSQL &)> &Bind,
                      const std::function<void(TIBSQL &)> &Ran);
    // Puts Monat into the month list and year (an invalid date leaves both).
    void FormShow(const QDate &Monat);
    // The first day of the chosen month.
    QDate ChosenMonth() const;
    // The list read again, on the row of Field = Value (no field: where
    // it opens).
    void ReopenAt(const QString &field, const QVariant &value);
    // The same at the end of the save under way (ReopenPending); one that
    // failed waits for the next save, or the form's close.
    void ReopenAfterSave(const QString &field, const QVariant &value);
    void ReopenPending();
    void ibdsAbrMonatCalcFields(TDataSet &dataSet);
    // The form over the month FID (0: a new one).
    void EditInForm();
    // Saves the month chosen in the form for the month FID; a refusal is
    // told and done with.
    TSaved SaveChosen();
    // What became of the save whose commit got no answer, told; the save
    // goes on when it was not stored.
    TSaved PutBackUncertain();
    // Runs Block (a write of one month that leaves the mark, "%1" in its
    // text, and returns a number, then the saving transaction) in the
    // dialog's transaction and commits it; the number. ID: the month's key,
    // 0 when the number is the key of a new month.
    qint64 WriteMonat(const QString &Block, const std::function<void(TIBSQL &)> &Bind, qint64 ID);
    // The month stored under ID; invalid when it is gone.
    QDate StoredMonat(qint64 ID);

    // The month the form shows for a change, and its key; none and 0 for a
    // new month.
    std::optional<QDate> FShown;
    qint64 FID = 0;
    std::optional<std::pair<QString, QVariant>> FReopen;
    // The month's write whose commit got no answer: its transaction (0:
    // none) and the month's key.
    qint64 FMonatSave = 0;
    qint64 FMonatSaveID = 0;
};
