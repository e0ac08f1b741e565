#pragma once
// One record of the plain-text record file: its fields as NAME=VALUE lines.

#include <QString>

#include <vector>

struct TTextRecordField
{
    QString Name;
    QString Value; // further lines of the value joined by CR LF
    int Line = 0;  // 1-based line of NAME=VALUE in the file
};

struct TTextRecord
{
    std::vector<TTextRecordField> Fields;
    int EndLine = 0; // the line of the record's "-"
};
