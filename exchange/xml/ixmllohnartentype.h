/*
 * Gives the export one typed setter per field of a wage type. The parameter type picks the path
 * into TXMLRecord: text goes through SetText, TNumeric through SetDecimal and qint32 through
 * SetInteger. The setters change nothing on the way, so codes and flags must already have their
 * final form.
 */
#pragma once
// A record "Lohnarten" of the exchange file: a wage type. Its code goes out as
// stored, right-aligned in 10 characters; flags are the texts "0" and "1".

#include "exchange/xml/txmlrecord.h"
#include "exchange/xml/txmlrecordlist.h"

class IXMLLohnartenType : public TXMLRecord
{
public:
    IXMLLohnartenType();

    // No padding happens here: the caller passes the code with its leading blanks.
    void SetLohnart(const QString &value) { SetText(fLohnart, value); }
    void SetBezeichnung(const QString &value) { SetText(fBezeichnung, value); }
    void SetBezugsart(const QString &value) { SetText(fBezugsart, value); }
    void SetVerarbeitungsKZ(const QString &value) { SetText(fVerarbeitungsKZ, value); }
    void SetBuchungsart(const QString &value) { SetText(fBuchungsart, value); }
    void SetFaktor(const TNumeric &value) { SetDecimal(fFaktor, value); }
    // Easily confused with the next setter: this one takes text, the next a TNumeric amount.
    void SetVerguetungVorschlagen(const QString &value) { SetText(fVerguetungVorschlagen, value); }
    void SetVerguetungsvorschlag(const TNumeric &value) { SetDecimal(fVerguetungsvorschlag, value); }
    void SetLohnsatz(qint32 value) { SetInteger(fLohnsatz, value); }
    void SetLohnartSteuerpflichtigNach(const QString &value) { SetText(fLohnartSteuerpflichtigNach, value); }
    void SetANTraegtPauschalsteuer(const QString &value) { SetText(fANTraegtPauschalsteuer, value); }
    // Takes whole numbers only, as SetLohnsatz does; a fraction would be lost before the call.
    void SetPauschalSteuersatz(qint32 value) { SetInteger(fPauschalSteuersatz, value); }
    void SetSVPflichtig(const QString &value) { SetText(fSVPflichtig, value); }
    void SetEinmalzahlung(const QString &value) { SetText(fEinmalzahlung, value); }
    void SetKostenstelle(const QString &value) { SetText(fKostenstelle, value); }
    void SetKostentraeger(const QString &value) { SetText(fKostentraeger, value); }

private:
    // The fields in the order of the file.
    enum {
        // A new field needs the same position here and in the name table.
        fLohnart, fBezeichnung, fBezugsart, fVerarbeitungsKZ, fBuchungsart, fFaktor, fVerguetungVorschlagen,
        fVerguetungsvorschlag, fLohnsatz, fLohnartSteuerpflichtigNach, fANTraegtPauschalsteuer,
        fPauschalSteuersatz, fSVPflichtig, fEinmalzahlung, fKostenstelle, fKostentraeger, fCount
    };
};

using IXMLLohnartenTypeList = TXMLRecordList<IXMLLohnartenType>;
