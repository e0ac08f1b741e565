#pragma once
// The records of an exchange file, kept packed until they are used: a file
// of two hundred thousand movement records is read whole before the import
// writes anything, so what a record costs while it waits decides the
// import's memory. Each record is a few bytes of numbers (its kind, its
// fields' names as indices into names shared by the whole file, the lengths
// of their texts) and its texts in UTF-8, one record after the other in one
// buffer; at (and the iterator) unpacks one record into a TExchangeRecord
// of its own.

#include "exchange/xml/texchangerecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>
#include <memory>
#include <vector>

class TExchangeRecordList
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TExchangeRecord;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = TExchangeRecord;

        const_iterator(const TExchangeRecordList &list, qsizetype index) : FList(&list), FIndex(index) {}
        TExchangeRecord operator*() const { return FList->at(FIndex); }
        const_iterator &operator++()
        {
            ++FIndex;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return FIndex == other.FIndex; }
        bool operator!=(const const_iterator &other) const { return FIndex != other.FIndex; }

    private:
        const TExchangeRecordList *FList;
        qsizetype FIndex;
    };

    TExchangeRecordList();

    qsizetype size() const { return FStarts.size(); }
    bool isEmpty() const { return FStarts.isEmpty(); }
    TExchangeRecord at(qsizetype index) const;
    // Whether record Index is of kind Name, ignoring letter case; without
    // unpacking it.
    bool IsKind(qsizetype index, const QString &name) const;
    const_iterator begin() const { return const_iterator(*this, 0); }
    const_iterator end() const { return const_iterator(*this, size()); }

    // The names of kinds and fields that Append's indices refer to; the
    // reader adds to them as it meets new names.
    QStringList &Kinds() { return FKinds; }
    QStringList &Names() { return *FNames; }
    // One more record: its kind's and its fields' names by index, the
    // texts of its fields one after the other, where each lies in them.
    void Append(int kind, qint64 line, const QString &texts, const std::vector<TExchangeRecord::TSpan> &spans);

private:
    // Where a record's bytes begin in FData, and its line.
    struct TStart
    {
        qint64 Offset;
        qint64 Line;
    };

    QStringList FKinds;
    std::shared_ptr<QStringList> FNames;
    QList<TStart> FStarts;
    QByteArray FData;
};
