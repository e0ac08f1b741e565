#pragma once
// Builds TRecords value by value: Begin, one Add per value in field order,
// Finish. The writer keeps its work buffer from row to row, so that a
// fetched row costs one allocation, the record's own.

#include "platform/vcl/trecord.h"

#include <QString>

#include <vector>

class TRecordWriter
{
public:
    void Begin();
    void AddNull();
    void AddInt(qint64 value);
    void AddFloat(double value);
    // Text as bytes of the 8-bit code page (decoded by Ansi::Decode when read).
    void AddAnsi(const char *bytes, qsizetype length);
    // Text as UTF-8 bytes.
    void AddUtf8(const char *bytes, qsizetype length);
    // Text that the record keeps in 8 bits when the code page holds all of
    // it, else as it is: it reads back exactly.
    void AddText(const QString &text);
    void Add(const TFieldValue &value);
    // The record of the values added, padded with NULL up to Count values.
    TRecord Finish(qint64 id, int count);

private:
    char *Reserve(TRecord::TCell cell, size_t bytes);
    void AddBytes(TRecord::TCell shortCell, TRecord::TCell longCell, const char *bytes, qsizetype length);

    std::vector<quint8> FCells;
    std::vector<char> FPayload;
    size_t FUsed = 0;
};
