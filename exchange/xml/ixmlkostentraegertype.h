#pragma once
// A record "Kostentraeger" of the exchange file: a cost unit.

#include "exchange/xml/txmlrecord.h"
#include "exchange/xml/txmlrecordlist.h"

class IXMLKostentraegerType : public TXMLRecord
{
public:
    IXMLKostentraegerType();

    void SetKostentraeger(const QString &value) { SetText(fKostentraeger, value); }
    void SetBezeichnung(const QString &value) { SetText(fBezeichnung, value); }

private:
    // The fields in the order of the file.
    enum {
        fKostentraeger, fBezeichnung, fCount
    };
};

using IXMLKostentraegerTypeList = TXMLRecordList<IXMLKostentraegerType>;
