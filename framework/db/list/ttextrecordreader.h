#pragma once
// Reads the plain-text record file (see TTextRecordWriter) completely before
// anything is done with it. A line "-" ends a record; a line beginning with a
// blank continues the value before it (joined with CR LF); empty lines are
// skipped; any other line is split at its first "=" into name and value (a
// line without "=" is taken whole as both).

#include "framework/db/list/ttextrecord.h"

#include <QString>

#include <vector>

class TTextRecordReader
{
public:
    // False when the file cannot be opened.
    bool Load(const QString &fileName);

    const std::vector<TTextRecord> &Records() const { return FRecords; }
    // The first line of fields after the last "-" that no "-" closes; 0 when
    // the file ends with a complete record.
    int UnfinishedLine() const { return FUnfinishedLine; }

    // Reads the lines of a file's contents.
    void Parse(const QByteArray &contents);

private:
    std::vector<TTextRecord> FRecords;
    int FUnfinishedLine = 0;
};
