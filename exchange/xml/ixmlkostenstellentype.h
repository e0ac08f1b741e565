#pragma once
// A record "Kostenstellen" of the exchange file: a cost centre.

#include "exchange/xml/txmlrecord.h"
#include "exchange/xml/txmlrecordlist.h"

class IXMLKostenstellenType : public TXMLRecord
{
public:
    IXMLKostenstellenType();

    void SetKostenstelle(const QString &value) { SetText(fKostenstelle, value); }
    void SetBezeichnung(const QString &value) { SetText(fBezeichnung, value); }

private:
    // The fields in the order of the file.
    enum {
        fKostenstelle, fBezeichnung, fCount
    };
};

using IXMLKostenstellenTypeList = TXMLRecordList<IXMLKostenstellenType>;
