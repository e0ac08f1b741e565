#pragma once
// A query that can count its rows with a separate COUNT statement when it
// opens, so that a long list shows its size and a proportional scroll bar
// without fetching every row; it can also fetch every row on open. Integer
// columns get flag fields (TqorIntegerField, TqorSmallIntField).
//
// With AskRecordCount (and without FetchAllOnOpen) RecordCount is the
// counted number until the cursor has reached the end; posted inserts and
// deletes keep it up to date. The count statement runs in the query's
// transaction with the query's parameters (by name); a count the server
// refuses makes the open fail with the server's message. Without an active
// transaction nothing is counted (0).

#include "platform/ibx/tibquery.h"

#include <functional>

class TqorCustomIBQuery : public TIBQuery
{
    Q_OBJECT
public:
    // Supplies the COUNT statement; an empty text keeps the built-in one.
    using TOnGetSQLTextProc = std::function<void(TDataSet *, QString &sqlText)>;

    explicit TqorCustomIBQuery(QObject *owner = nullptr);

    bool AskRecordCount() const { return FAskRecordCount; }
    void SetAskRecordCount(bool value) { FAskRecordCount = value; }
    bool FetchAllOnOpen() const { return FFetchAllOnOpen; }
    void SetFetchAllOnOpen(bool value) { FFetchAllOnOpen = value; }
    // The cursor has reached the end since the last open.
    bool EndReached() const { return FEndReached; }
    int CountedRecords() const { return FCountedRecords; }

    int RecordCount() const override;
    bool IsSequenced() const override;

    // Counts the rows of the query's SQL with a separate statement; 0
    // without an active transaction.
    virtual int CountRecords();

    TOnGetSQLTextProc OnAskRecordCount;
    // Inside every post, once the record's statement has run and before the
    // post ends: work that shares the post's fate (further statements of the
    // same save, its commit). What it throws fails the post, which leaves
    // the record in edit or insert state with its values.
    std::function<void()> WithinPost;

protected:
    std::unique_ptr<TField> CreateField(const TFieldDef &def) override;
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost() override;
    void InternalDelete() override;
    void DoAfterOpen() override;
    void DoAfterScroll() override;

private:
    QString CountText();

    bool FAskRecordCount = false;
    bool FFetchAllOnOpen = false;
    bool FEndReached = false;
    int FCountedRecords = 0;
};
