#pragma once
// A dataset over a SELECT statement on a Firebird database, written back
// through insert, modify and delete statements.
//
// Open runs the select in the dataset's transaction (which must be active;
// without one set, the database's default transaction) and fetches rows as
// the cursor moves. Fields come from the statement's columns: column type,
// scale, length and nullability choose the class (CreateField may choose
// another) unless persistent fields were given.
//
// Posting runs the insert or modify statement, then the refresh statement
// when there is one, and takes the values it returns into the row. A new
// row's insert, the drawing of its key on post and its refresh go to the
// server as one statement. In the
// statements ":NAME" is the new value of field NAME, ":OLD_NAME" its value
// before the edit. Text that the connection's 8-bit code page cannot hold is
// refused with an EDatabaseError after BeforePost, before any statement runs
// (not through OnPostError). A modify statement that finds no row fails the
// post: another connection has deleted the row meanwhile, and the change
// would be lost without a word. With WritesChangedOnly a modify statement
// writes only what the edit changed (see there).
//
// Transactions: the retaining forms keep the rows and the cursor; a hard
// commit or rollback of the transaction closes the dataset (its cursor is
// gone), discarding a pending edit. Nothing commits by itself unless
// AutoCommit is set: then a post or delete ends with a commit (retaining) of
// the transaction, and a commit that fails rolls the transaction's work back
// and fails the post or delete like a refused statement, so the row stays in
// edit or insert state with its values (or stays in the buffer) and posting
// again writes it anew. Destroying an open dataset closes it without
// BeforeClose and AfterClose.
//
// A lost connection (its server gone) closes the dataset when the
// connection is dropped, unless it keeps its rows when lost (see there).

#include "platform/ibx/tibgeneratorfield.h"
#include "platform/vcl/tdataset.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

class TIBDatabase;
class TIBSQL;
class TSaveMark;
class TIBTransaction;
class TIBXSQLVAR;

class TIBCustomDataSet : public TDataSet
{
    Q_OBJECT
public:
    explicit TIBCustomDataSet(QObject *owner = nullptr);
    ~TIBCustomDataSet() override;

    TIBDatabase *Database() const;
    void SetDatabase(TIBDatabase *database);
    // The dataset's transaction; nullptr means the database's default one.
    TIBTransaction *Transaction() const;
    void SetTransaction(TIBTransaction *transaction);

    // The select statement's parameter (prepares it: database connected and
    // transaction active). Values are kept for the next open.
    TIBXSQLVAR &ParamByName(const QString &name);
    int ParamCount();

    const TIBGeneratorField &GeneratorField() const { return FGeneratorField; }
    void SetGeneratorField(const TIBGeneratorField &generator) { FGeneratorField = generator; }

    // Whether rows can be inserted, modified or deleted (the statements
    // exist; with only some of them, only those operations).
    bool CanModify() const override;

    // See the header: every post and delete is committed as part of it.
    bool AutoCommit() const { return FAutoCommit; }
    void SetAutoCommit(bool autoCommit) { FAutoCommit = autoCommit; }

    // Whether a modify statement "UPDATE T SET C = :F, ... WHERE ..." writes
    // only the assignments of fields whose value differs from the one read
    // (assignments that take no field go with them), so that what another
    // connection stored in the other columns since the row was read stays;
    // a post that changed no value (typed and typed back) writes nothing.
    bool WritesChangedOnly() const { return FWritesChangedOnly; }
    void SetWritesChangedOnly(bool changedOnly) { FWritesChangedOnly = changedOnly; }
    // Whether the row being edited holds a value other than the one read in
    // a field other than Except; always true for a new row.
    bool ValuesChanged(const QStringList &except = {}) const;

    // Whether the dataset outlives the loss of its attachment: when the
    // connection is dropped under it (its server gone), it stays open on the
    // rows fetched so far (no more come), with the record being edited or
    // inserted as it is, and its fields can still be changed; what needs
    // the server (posting, deleting, refreshing, drawing a key) is refused
    // as a lost connection until it is closed and opened again.
    bool KeepsRowsWhenLost() const { return FKeepsRowsWhenLost; }
    void SetKeepsRowsWhenLost(bool keeps) { FKeepsRowsWhenLost = keeps; }
    // Open on rows without a cursor behind them: its attachment was dropped,
    // or what it showed was shown again (ShowAgain).
    bool AttachmentLost() const { return FAttachmentLost; }

    // The next value of a generator in the dataset's transaction.
    qint64 GenID(const QString &generator, int increment);

    // The mark every post leaves with its record (see TSaveMark); none by
    // default. Mark must outlive the dataset's use of it.
    const TSaveMark *SaveMark() const { return FSaveMark; }
    void SetSaveMark(const TSaveMark *mark) { FSaveMark = mark; }
    // The number of the transaction that wrote the current record's last
    // post when that post's commit failed: whether it went through is for
    // the mark to tell. 0 when no post failed at its commit since the last
    // one began, or the dataset has no mark; 0 also once the current record
    // is another one (another key) or not being edited.
    qint64 UncertainSave() const;

protected:
    // The statement texts; descendants say where they come from.
    virtual QString SelectText() const = 0;
    virtual QString InsertText() const = 0;
    virtual QString ModifyText() const = 0;
    virtual QString DeleteText() const = 0;
    virtual QString RefreshText() const = 0;
    // A changed select text closes the dataset and drops its parameters.
    void SelectTextChanged();

    void InternalOpen() override;
    void InternalClose() override;
    // Without a cursor behind it: as after its attachment was lost.
    void InternalShowAgain() override;
    bool InternalFetch(TRecordWriter &row) override;
    void InternalPost() override;
    void InternalDelete() override;
    // With a refresh statement the current row is read again, else the
    // select runs again and the cursor returns to the same record number.
    void InternalRefresh() override;
    void DoBeforeInsert() override;
    void DoOnNewRecord() override;
    void DoBeforePost() override;

private:
    struct Impl;
    TIBSQL &Statement(std::unique_ptr<TIBSQL> &slot, const QString &text);
    // The digits the catalogue declares for the exact decimal Column of the
    // select; 0 for a computed one.
    int ColumnPrecision(const TIBXSQLVAR &column);
    TField *ParamSource(const QString &name, bool oldValues, TFieldValue *value) const;
    void SetParams(TIBSQL &sql, bool oldValues);
    void CheckText();
    void RefreshCurrent();
    void ApplyGenerator();
    QString GeneratorName(const QString &generator) const;
    bool DrawsKeyOnPost() const;
    // The statement that inserts a new row, draws its key when it has none
    // and reads the row back; nullptr when the dataset has no refresh
    // statement or the statements cannot be joined (they then run apart).
    TIBSQL *InsertRow();
    void PostInsertRow(TIBSQL &block);
    QString CharSetName(int id);
    void CommitWork();
    // After a write that failed before its commit: nothing of it may wait in
    // the transaction for a later commit.
    void UndoWork();
    // The statement that modifies the current record, leaves the mark and
    // reads the record back (Text: the modify statement); nullptr without a
    // mark or a refresh statement, or when they cannot be joined.
    TIBSQL *ModifyRow(const QString &text);
    // Runs the mark on its own, for a write that went without a block.
    void WriteMarkApart();
    // The modify statement of the current edit; empty when it writes nothing.
    QString ModifyStatement() const;
    // Raises the lost connection while the attachment is lost.
    void CheckAttached() const;
    void LoseAttachment();

    QPointer<TIBDatabase> FDatabase;
    QPointer<TIBTransaction> FTransaction;
    TIBGeneratorField FGeneratorField;
    bool FAutoCommit = false;
    bool FWritesChangedOnly = false;
    bool FKeepsRowsWhenLost = false;
    bool FAttachmentLost = false;
    const TSaveMark *FSaveMark = nullptr;
    // The transaction of the post under way, once its write was answered.
    qint64 FSaveTransaction = 0;
    qint64 FUncertainSave = 0;
    TFieldValue FUncertainKey;
    std::unique_ptr<Impl> FImpl;
    QMetaObject::Connection FEndConnection;
    QMetaObject::Connection FLostConnection;
};
