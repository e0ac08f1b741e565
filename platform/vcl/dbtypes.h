#pragma once
// Shared words of the dataset model: dataset states, field types and kinds,
// the answers of the error events, locate options and the notifications that
// a dataset sends to its data sources and their links.

#include <QFlags>
#include <QtGlobal>

enum TDataSetState {
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsCalcFields, // OnCalcFields runs; only calculated fields may be written
    dsFilter      // OnFilterRecord runs; fields read the row being tested
};

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftBCD, // exact decimal: a 64-bit integer scaled by 10^Size
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo
};

// Whether values of Type are numbers (integers, floats, exact decimals).
constexpr bool IsNumericType(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftLargeint || type == ftFloat || type == ftBCD;
}

enum TFieldKind { fkData, fkCalculated };

// Answer of OnPostError and OnDeleteError.
enum TDataAction {
    daFail,  // the exception passes on
    daAbort, // a silent EAbort passes on instead
    daRetry  // the operation runs again
};

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

enum TDataEvent {
    deFieldChange,      // a field of the current row changed (field given)
    deRecordChange,     // the current row changed as a whole
    deDataSetChange,    // anything may have changed
    deDataSetScroll,    // the cursor moved
    deLayoutChange,     // fields or their visibility changed
    deUpdateRecord,     // controls write pending text into their fields
    deUpdateState,      // state or activity changed
    deCheckBrowseMode,  // the dataset is about to leave edit or insert
    deRowInserted,      // a row appeared at the given visible index
    deRowDeleted,       // the row at the given visible index went away
    deCloseShown        // a close held from the field controls stays: they show it now
};

// Names a buffered row while it exists; 0 names none.
using TBookmark = qint64;
