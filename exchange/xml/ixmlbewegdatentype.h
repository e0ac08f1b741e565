/*
 * Gives the export one typed setter per field of a movement row. Each setter passes its field
 * constant and the value on to SetText or SetDecimal of TXMLRecord, so this type declares no data
 * of its own. The constant alone ties a setter to its name.
 */
#pragma once
// A record "Bewegdaten" of the exchange file: a movement row. Year and month
// are plain digits, dates texts in the short date form.

#include "exchange/xml/txmlrecord.h"
#include "exchange/xml/txmlrecordlist.h"

class IXMLBewegdatenType : public TXMLRecord
{
public:
    IXMLBewegdatenType();

    void SetPersonalnummer(const QString &value) { SetText(fPersonalnummer, value); }
    void SetAbrechnungsjahr(const QString &value) { SetText(fAbrechnungsjahr, value); }
    void SetAbrechnungsmonat(const QString &value) { SetText(fAbrechnungsmonat, value); }
    void SetAnfangsdatum(const QString &value) { SetText(fAnfangsdatum, value); }
    void SetEnddatum(const QString &value) { SetText(fEnddatum, value); }
    void SetKostenstelle(const QString &value) { SetText(fKostenstelle, value); }
    void SetKostentraeger(const QString &value) { SetText(fKostentraeger, value); }
    void SetLohnart(const QString &value) { SetText(fLohnart, value); }
    // From here on the values are numbers and go through SetDecimal; the fields above, year and
    // month included, arrive as finished text.
    void SetArbeitstage(const TNumeric &value) { SetDecimal(fArbeitstage, value); }
    void SetArbeitsstunden(const TNumeric &value) { SetDecimal(fArbeitsstunden, value); }
    void SetVerguetung(const TNumeric &value) { SetDecimal(fVerguetung, value); }
    void SetUeberstunden(const TNumeric &value) { SetDecimal(fUeberstunden, value); }
    void SetUeberstundenzuschlag(const TNumeric &value) { SetDecimal(fUeberstundenzuschlag, value); }

private:
    // The fields in the order of the file.
    enum {
        // Counting starts at 0: fLohnart is 7 and belongs to the eighth name in the table.
        fPersonalnummer, fAbrechnungsjahr, fAbrechnungsmonat, fAnfangsdatum, fEnddatum, fKostenstelle,
        fKostentraeger, fLohnart, fArbeitstage, fArbeitsstunden, fVerguetung, fUeberstunden, fUeberstundenzuschlag,
        // Must stay last, as its value (13) is the number of fields.
        fCount
    };
};

using IXMLBewegdatenTypeList = TXMLRecordList<IXMLBewegdatenType>;
