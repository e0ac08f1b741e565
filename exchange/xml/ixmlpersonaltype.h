#pragma once
// A record "Personal" of the exchange file: an employee of one accounting
// month. Its flag "Aktiv" is read by an import but never written, so it is
// no field here; dates are texts in the short date form.

#include "exchange/xml/txmlrecord.h"
#include "exchange/xml/txmlrecordlist.h"

class IXMLPersonalType : public TXMLRecord
{
public:
    IXMLPersonalType();

    void SetPersonalnummer(const QString &value) { SetText(fPersonalnummer, value); }
    void SetAnrede(const QString &value) { SetText(fAnrede, value); }
    void SetTitel(const QString &value) { SetText(fTitel, value); }
    void SetNamenszusatz(const QString &value) { SetText(fNamenszusatz, value); }
    void SetVorsatzwort(const QString &value) { SetText(fVorsatzwort, value); }
    void SetName(const QString &value) { SetText(fName, value); }
    void SetVorname(const QString &value) { SetText(fVorname, value); }
    void SetStaatsangehoerigkeit(const QString &value) { SetText(fStaatsangehoerigkeit, value); }
    void SetStrasse(const QString &value) { SetText(fStrasse, value); }
    void SetHausNummer(const QString &value) { SetText(fHausNummer, value); }
    void SetLand(const QString &value) { SetText(fLand, value); }
    void SetPLZ(const QString &value) { SetText(fPLZ, value); }
    void SetOrt(const QString &value) { SetText(fOrt, value); }
    void SetOrtsteil(const QString &value) { SetText(fOrtsteil, value); }
    void SetZusatz(const QString &value) { SetText(fZusatz, value); }
    void SetTelefon(const QString &value) { SetText(fTelefon, value); }
    void SetGeburtsdatum(const QString &value) { SetText(fGeburtsdatum, value); }
    void SetGeschlecht(const QString &value) { SetText(fGeschlecht, value); }
    void SetGeburtsname(const QString &value) { SetText(fGeburtsname, value); }
    void SetVersicherungsNummer(const QString &value) { SetText(fVersicherungsNummer, value); }
    void SetGeburtsort(const QString &value) { SetText(fGeburtsort, value); }
    void SetSteuerID(const QString &value) { SetText(fSteuerID, value); }
    void SetEintrittsdatum(const QString &value) { SetText(fEintrittsdatum, value); }

private:
    // The fields in the order of the file.
    enum {
        fPersonalnummer, fAnrede, fTitel, fNamenszusatz, fVorsatzwort, fName, fVorname, fStaatsangehoerigkeit,
        fStrasse, fHausNummer, fLand, fPLZ, fOrt, fOrtsteil, fZusatz, fTelefon, fGeburtsdatum, fGeschlecht,
        fGeburtsname, fVersicherungsNummer, fGeburtsort, fSteuerID, fEintrittsdatum, fCount
    };
};

using IXMLPersonalTypeList = TXMLRecordList<IXMLPersonalType>;
