#pragma once
// The document element "QOR-Kolvarendaten" of an exchange file being
// written, with the records of the six kinds the export writes below it.
//
// GetQORLohn starts a document on Device (the XML declaration goes out at
// once) and returns its document element. Set the attributes first (they
// are written in the order set: Version, Jahr, Monat, BetriebsNummer), then
// add the records through the six lists, kind by kind; each record goes out
// when the next one is added. Finish writes the last record and closes the
// document; without it the document stays incomplete. The device stays the
// caller's and must outlive the returned object.

#include "exchange/xml/ixmlbenachrichtigungtype.h"
#include "exchange/xml/ixmlbewegdatentype.h"
#include "exchange/xml/ixmlkostenstellentype.h"
#include "exchange/xml/ixmlkostentraegertype.h"
#include "exchange/xml/ixmllohnartentype.h"
#include "exchange/xml/ixmlpersonaltype.h"
#include "exchange/xml/txmlrecordwriter.h"

#include <memory>

class QIODevice;
class IXMLQORLohnType;

std::unique_ptr<IXMLQORLohnType> GetQORLohn(QIODevice *device);

class IXMLQORLohnType
{
public:
    IXMLQORLohnType(const IXMLQORLohnType &) = delete;
    IXMLQORLohnType &operator=(const IXMLQORLohnType &) = delete;

    void SetVersion(qint32 value);
    void SetJahr(qint32 value);
    void SetMonat(qint32 value);
    void SetBetriebsNummer(const QString &value);

    IXMLKostentraegerTypeList &Kostentraeger() { return FKostentraeger; }
    IXMLKostenstellenTypeList &Kostenstellen() { return FKostenstellen; }
    IXMLLohnartenTypeList &Lohnarten() { return FLohnarten; }
    IXMLPersonalTypeList &Personal() { return FPersonal; }
    IXMLBewegdatenTypeList &Bewegdaten() { return FBewegdaten; }
    IXMLBenachrichtigungTypeList &Benachrichtigung() { return FBenachrichtigung; }

    void Finish();

private:
    friend std::unique_ptr<IXMLQORLohnType> GetQORLohn(QIODevice *device);
    explicit IXMLQORLohnType(QIODevice *device);

    TXMLRecordWriter FWriter;
    IXMLKostentraegerTypeList FKostentraeger;
    IXMLKostenstellenTypeList FKostenstellen;
    IXMLLohnartenTypeList FLohnarten;
    IXMLPersonalTypeList FPersonal;
    IXMLBewegdatenTypeList FBewegdaten;
    IXMLBenachrichtigungTypeList FBenachrichtigung;
};
