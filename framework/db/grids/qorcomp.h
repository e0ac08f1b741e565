#pragma once
// The filter conditions of the filtering data grid. A filter value typed
// into the grid's filter bar starts with an operator ("=", "<" or ">") or
// is looked for anywhere in the field's text.

#include <QString>

class TField;

enum TFilterOperator { foEqual = 0, foLess = 1, foGreater = 2, foContains = 3 };

// The operator of Value. With "=", "<" or ">" as the first character of the
// trimmed value, Value becomes the trimmed text after it (not trimmed again);
// otherwise the operator is foContains and Value stays as it is.
int ParseFilterOperator(QString &value);

// Whether the row that Field reads passes the filter value:
// - date and time fields, when the field's text reads as a date: "=" a
//   date-time within less than a second, or an integer year above 1000 as
//   the whole year; "<" before the value or the year; ">" after the value or
//   the year. A value that is neither restricts nothing;
// - number fields, when both texts read as numbers: compared as numbers;
// - otherwise the texts, ignoring case, in German order for "<" and ">";
// - without an operator: the value, untrimmed, occurs in the field's text,
//   ignoring case.
bool FilterAccepts(const TField &field, const QString &filterValue);
