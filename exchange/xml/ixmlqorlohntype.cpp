/*
 * Ties one writer to six record lists, so records of every kind end up in the same document;
 * attributes and the closing call go straight to that writer.
 */
#include "exchange/xml/ixmlqorlohntype.h"

std::unique_ptr<IXMLQORLohnType> GetQORLohn(QIODevice *device)
{
    // std::make_unique could not reach the private constructor; this friend function can.
    return std::unique_ptr<IXMLQORLohnType>(new IXMLQORLohnType(device));
}

// FWriter is declared before the lists, so it is built before they take it and destroyed after
// them.
IXMLQORLohnType::IXMLQORLohnType(QIODevice *device)
    : FWriter(device, QStringLiteral("QOR-Kolvarendaten")),
      FKostentraeger(FWriter),
      FKostenstellen(FWriter),
      FLohnarten(FWriter),
      FPersonal(FWriter),
      FBewegdaten(FWriter),
      FBenachrichtigung(FWriter)
{
}

void IXMLQORLohnType::SetVersion(qint32 value)
{
    FWriter.SetAttribute(QStringLiteral("Version"), QString::number(value));
}

void IXMLQORLohnType::SetJahr(qint32 value)
{
    FWriter.SetAttribute(QStringLiteral("Jahr"), QString::number(value));
}

void IXMLQORLohnType::SetMonat(qint32 value)
{
    FWriter.SetAttribute(QStringLiteral("Monat"), QString::number(value));
}

void IXMLQORLohnType::SetBetriebsNummer(const QString &value)
{
    FWriter.SetAttribute(QStringLiteral("BetriebsNummer"), value);
}

void IXMLQORLohnType::Finish()
{
    FWriter.Finish();
}
