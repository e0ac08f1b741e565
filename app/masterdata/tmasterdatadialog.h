#pragma once
// Base of the master-data dialogs (clients, accounting months, places,
// templates, employees, wage types, cost centres, cost units). One object is
// both the edit form of one row and the owner of the list of its table
// (Query(), a TQORIBQueryDialog): the list window runs during Execute or a
// pick, and New, Edit, Delete and the list's take-over call the handlers
// below, which show this form modally over the list.
//
// What a descendant does in its constructor:
//   - SetTable(table, list title, insert, modify and delete SQL; modify and
//     delete address the row by :OLD_ID, new keys come from NEXTID into ID),
//   - the persistent fields (AddStringField and friends; the visible ones
//     with their labels are the list's columns),
//   - the controls, in tab order, in ClientLayout() (NewEdit, NewComboBox:
//     an edit never takes more characters than its field holds),
//   - what it needs of: SetErrorCaption + Checks (the validation),
//     SetDeleteQuestion, SetInUse (foreign-key names and the in-use text of a
//     refused delete; without it the list's default delete-error handler
//     applies), SetClientBound (rows of the main window's client only),
//     SetImportKind (rows an import may bring).
// and what it may override: Checks (the findings, in their fixed order),
// NewRecord (defaults of a new row), SaveWithRow (more work in the same
// commit as the post, e.g. a client's default capture columns), and the list
// handlers (DlgAnlegen ... DlgUebernehmen) where the dialog works by
// statements of its own, as the month dialog does.
//
// Entry points of a descendant: Execute (management, Query()->SetEditButtons
// then Query()->Execute(), or ExecuteSelect for a list that also chooses a
// current row) and pick entry points built on ExecutePick, which leave
// SelectedID and the taken row's values (0 and nothing on cancel).
//
// Messages: every box goes through the message functions (MsgDlgFactory);
// a list of findings through TfrmMessagesPrn, owned by the main window.
//
// Transactions: the dialog has its own write transaction (read_committed,
// rec_version, nowait) on dmDaten's client database; the list starts it and
// commits it at the end of Execute. Nothing is left for later: each
// successful post commits at once (retaining), a post or delete that fails
// rolls back everything it did. The main window's transactions are never
// touched.
//
// Importing: every record of the list's text import goes through Checks
// before it is posted, as a row saved by the form does; a finding refuses
// the file (the list rolls all of it back). Checks therefore read the row's
// fields, not the form's controls.
//
// Posting: "Übernehmen" on the form writes pending typing into the fields,
// runs CheckEingaben (all findings in one list) and posts the row; a check
// or a post that fails keeps the form open with the row as typed, and a
// post error is shown. A changed row writes only the fields that changed,
// so that what another workstation saved of the same row since it was read
// stays; one whose values were typed back (or an untouched one) closes the
// form without a check, a statement or a commit. "Abbrechen" (and
// Esc) cancels the row; nothing of it reaches the database.
//
// A lost connection: the form keeps the row as typed. The row's post
// leaves the workstation's save mark (TSaveMark) in its transaction, so
// that when the answer to its commit is lost, what became of the save is
// read once the connection is made anew, never guessed: stored as written
// ("Der Datensatz wurde vor der Unterbrechung der Verbindung bereits
// gespeichert.", the form closes with that save), stored and changed by
// another workstation since (the same with "Ein anderer Arbeitsplatz hat
// ihn inzwischen geändert."; the form shows what is stored with the
// clerk's own changes on top, written only by his next save), deleted by
// another workstation ("Der Datensatz ist nicht mehr vorhanden, er wurde
// inzwischen gelöscht."; his values come back as a new row, written only
// by his next save), or not stored (the save goes on and writes it).
//
// Ownership: the caller owns the dialog (usually on the stack of an action);
// the dialog owns its list, transaction, fields and controls. The main
// window must outlive the dialog.

#include "app/start/kvreinstellung.h"
#include "framework/forms/tbasisdialogpnl.h"
#include "framework/messages/tmessagelist.h"
#include "platform/vcl/tkeptrecord.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QWidget;
class TDataSet;
class TDataSource;
class TDBComboBox;
class TField;
class TIBSQL;
class TIBTransaction;
class TIBUpdateSQL;
class TdmDaten;
class Exception;
class TQORDBEdit;
class TQORIBQueryDialog;
class TfrmMain;

class TMasterDataDialog : public TBasisDialogPnl
{
    Q_OBJECT

public:
    // KeepsPlacement: whether the form remembers its window placement (the
    // month, places and template dialogs do; the others always open
    // centred over their list).
    TMasterDataDialog(TfrmMain &main, bool keepsPlacement);
    ~TMasterDataDialog() override;

    TfrmMain &Main() const { return FMain; }
    TQORIBQueryDialog *Query() const { return FQuery; }
    TDataSource *DataSource() const { return FDataSource; }
    TIBTransaction *Transaction() const { return FTransaction; }
    TIBUpdateSQL *UpdateObject() const { return FUpdate; }

    // The validation of the row being edited: the findings of Checks under
    // "Folgender Fehler ist aufgetreten:" (one) or "Folgende Fehler sind
    // aufgetreten:" (several), shown with the error caption. True when
    // there is none.
    bool CheckEingaben();
    // The findings of the last CheckEingaben.
    TMessageList &MessageList() { return FMessageList; }

    // The list handlers (also called by the list's buttons and keys).
    virtual void DlgAnlegen();
    virtual void DlgBearbeiten();
    virtual void DlgLoeschen();
    virtual void DlgUebernehmen();

    // A control of the form bound to Field of the list.
    template <class TControl> TControl *NewBound(const char *objectName, const QString &field)
    {
        auto *control = new TControl(this);
        control->setObjectName(QString::fromLatin1(objectName));
        control->SetDataSource(FDataSource);
        control->SetDataField(field);
        return control;
    }

    // Pick results: the ID of the row taken over, 0 when none was.
    qint64 SelectedID() const { return FSelectedID; }

    // The flag texts of AKTIV: null and 1 "ja", 0 "nein", others empty;
    // "ja" stores 1, "nein" 0, other texts nothing.
    static QString AktivText(const TField &field);
    static void SetAktivText(TField &field, const QString &text);

protected:
    void SetTable(const QString &table, const QString &title, const QString &insertSQL, const QString &modifySQL,
                  const QString &deleteSQL);
    // The same for a table whose rows an import may bring: the insert and
    // modify statements write Columns from their parameters and
    // IMPORTIERT = 0 into WriteTable, the delete removes the row by :OLD_ID;
    // the list reads ListTable (the table itself or a view over it).
    void SetCapturedTable(const QString &listTable, const QString &title, const QString &writeTable,
                          const QStringList &columns);
    void SetErrorCaption(const QString &caption) { FErrorCaption = caption; }
    void SetDeleteQuestion(const QString &question) { FDeleteQuestion = question; }
    void SetInUse(const QStringList &constraintNames, const QString &message);
    // Only rows of the main window's current client are listed; a new row
    // belongs to it (MANDANTID).
    void SetClientBound();
    // Rows with IMPORTIERT = 1 may be saved only while the settings flag
    // (DATEN_<kind>) is on; the insert and modify SQL write IMPORTIERT = 0.
    void SetImportKind(KvrEinstellung::Key datenKey) { FImportKind = datenKey; }

    // Persistent fields of the list; Label empty = hidden column.
    TField *AddStringField(const QString &name, int size, const QString &label = QString());
    TField *AddIntegerField(const QString &name, const QString &label = QString());
    TField *AddLargeIntField(const QString &name, const QString &label = QString());
    TField *AddDateTimeField(const QString &name);
    // A 16-bit flag column (IMPORTIERT, EINGEBEN, ...).
    TField *AddFlagField(const QString &name, const QString &label = QString());
    // The flag AKTIV with its texts.
    TField *AddAktivField(const QString &label);

    // Controls bound to a field; an edit takes at most the characters its
    // field holds.
    TQORDBEdit *NewEdit(const char *objectName, const QString &field);
    TDBComboBox *NewComboBox(const char *objectName, const QString &field, const QStringList &items);
    // Gives a control of a field that must be filled the mandatory colour
    // (the light yellow of the required capture columns); returns it.
    template <class TControl> static TControl *Mandatory(TControl *control)
    {
        PaintMandatory(control);
        return control;
    }
    // A labelled line of controls in the client area.
    QHBoxLayout *AddRow(const QString &label, std::initializer_list<QWidget *> controls);

    // The dialog's findings, in their fixed order.
    virtual void Checks(TMessageList &list);
    // Writes the row being edited; the base posts it (an imported row also
    // when unchanged, as one captured here from now on). The post commits
    // the dialog's transaction; when it throws, all of it is rolled back.
    virtual void SaveRow();
    // More work in the same commit as the row's post, once the row's
    // statement has run (Inserted: a new row, whose key is set then).
    virtual void SaveWithRow(bool inserted);
    // Defaults of a new row; the base sets AKTIV 1, IMPORTIERT 0 and, when
    // client bound, MANDANTID.
    virtual void NewRecord(TDataSet &dataSet);
    // Whether the current row may be saved (the DATEN_ rule).
    bool MaySave() const;
    // Whether saving the row would write anything: a new row, an imported
    // one (saving makes it one captured here) or a changed value. One that
    // would not closes the form at once.
    virtual bool WritesSomething() const;

    // A look-up's result, for the pick results of a find.
    void SetSelectedID(qint64 id) { FSelectedID = id; }

    // The list with select buttons; LocateField "ID" at Id (when not 0).
    bool ExecuteSelect(const QVariant &locateId);
    // A pick: select buttons, the list; on take-over SelectedID and Values
    // (the current row's values of ResultFields, a comma list); on cancel
    // 0 and an empty list.
    bool ExecutePick(const QString &resultFields, QVariantList &values);

    // The current client or month setting: set to the current row's ID, or
    // cleared when it names ID (true then).
    void TakeOverCurrentId(KvrEinstellung::Key key);
    bool ClearSettingNaming(KvrEinstellung::Key key, qint64 id);
    qint64 CurrentId() const;

    // Shows the form over the list; its modal result.
    int ShowEditForm();
    // A statement on the dialog's transaction, which is started when it is
    // not active (look-ups and the dialog's own writes beside the list's).
    std::unique_ptr<TIBSQL> Statement(const QString &sql);
    // A look-up of one row: Bind sets the parameters, Read takes the first
    // row when there is one (true then). The statement is closed afterwards;
    // a dialog transaction the look-up started ends with it, one that was
    // active goes on uncommitted; a failed look-up rolls either back.
    bool LookUp(const QString &sql, const std::function<void(TIBSQL &)> &bind,
                const std::function<void(TIBSQL &)> &read);
    // Whether a row of Table other than the current one, of the current
    // client (and, with InMonth, of the current month), holds Value in
    // Column. Runs in the dialog's transaction and commits nothing.
    bool NumberTaken(const QString &table, const QString &column, const QString &value, bool inMonth = false);

    // The question before a row is deleted: asked, and true on "Ja"; true
    // without asking while the list's "delete all" deletes, which has asked
    // once for every row.
    bool ConfirmDelete(const QString &question);

    // Commits the dialog's transaction retaining when it is active.
    void CommitWork();
    void RollbackWork();
    // Cancels a row in insert or edit state and rolls its work back.
    void CancelRow();
    // Deletes the current row and commits; a refused delete (told by the
    // delete-error handler) or a failed commit is rolled back. True when
    // the row is gone.
    bool DeleteCurrentRow();

    void btnUebernehmenClick() override;
    void showEvent(QShowEvent *event) override;

private:
    static void PaintMandatory(QWidget *control);
    void DeleteError(const Exception &error);
    // A record of the list's text import through Checks, read from its
    // fields; throws an Exception with the findings when there are any.
    void CheckImportedRecord();
    TField *Configure(TField *field, const QString &label);
    // The dialog's part in a renewal of the connection: the list and the
    // row being edited are kept before they close, and opened again on the
    // new connection with what was typed (an edited row takes only what
    // its clerk changed).
    void KeepEditedRow();
    void ReopenEditedRow();
    // The kept row put back by what became of its save (Saved: the
    // transaction of a save whose commit got no answer, else 0); true when
    // the clerk was told something that his next save must follow.
    bool PutBackKept(const TKeptRecord &kept, qint64 saved, bool located);
    // The form closed on a row that writes nothing.
    void CloseUnchanged();
    // Inside the row's post: the work that goes with it, the mark and the
    // commit.
    void FinishSave();
    // Rolls the dialog's uncommitted work back; on a lost connection the
    // server has discarded it already.
    void UndoSave();

    bool FKeptListOpen = false;
    qint64 FKeptListID = 0;
    TKeptRecord FKept;
    qint64 FKeptSave = 0;
    // A save under way (its post commits), and one whose commit got no
    // answer: its transaction and its row.
    bool FSaving = false;
    qint64 FUncertainSave = 0;
    qint64 FUncertainID = 0;
    // What a renewal put back and told waits for the clerk's next save.
    bool FHeldForClerk = false;
    // The table the dialog writes (the list may read a view over it).
    QString FWriteTable;
    QPointer<TdmDaten> FModule;

    TfrmMain &FMain;
    TIBTransaction *FTransaction;
    TIBUpdateSQL *FUpdate;
    TQORIBQueryDialog *FQuery;
    TDataSource *FDataSource;
    TMessageList FMessageList;
    QString FErrorCaption;
    QString FDeleteQuestion;
    QStringList FInUseConstraints;
    QString FInUseMessage;
    bool FClientBound = false;
    std::optional<KvrEinstellung::Key> FImportKind;
    qint64 FSelectedID = 0;
};
