#pragma once
// A record "Benachrichtigung" of the exchange file: a note for the payroll
// office.

#include "exchange/xml/txmlrecord.h"
#include "exchange/xml/txmlrecordlist.h"

class IXMLBenachrichtigungType : public TXMLRecord
{
public:
    IXMLBenachrichtigungType();

    void SetArt(const QString &value) { SetText(fArt, value); }
    void SetNachricht(const QString &value) { SetText(fNachricht, value); }

private:
    // The fields in the order of the file.
    enum {
        fArt, fNachricht, fCount
    };
};

using IXMLBenachrichtigungTypeList = TXMLRecordList<IXMLBenachrichtigungType>;
