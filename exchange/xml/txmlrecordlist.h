#pragma once
// The records of one kind below the document element, as the writer sees
// them: Add appends a new, empty record after every record written so far
// and returns it for its accessors. The returned record is valid until the
// next Add of any kind or the end of the document; then it is written.
//
// The list keeps one record object and fills it again for every Add, so a
// month of movement rows costs no allocation per row.

#include "exchange/xml/txmlrecordwriter.h"

template <typename TItem>
class TXMLRecordList
{
public:
    explicit TXMLRecordList(TXMLRecordWriter &writer) : FWriter(writer) {}
    TXMLRecordList(const TXMLRecordList &) = delete;
    TXMLRecordList &operator=(const TXMLRecordList &) = delete;

    TItem &Add()
    {
        FWriter.Begin(FItem);
        return FItem;
    }

private:
    TXMLRecordWriter &FWriter;
    TItem FItem;
};
