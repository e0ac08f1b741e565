/*
 * Streams the document with one record held back: Begin writes the record before it and hands the
 * new one over empty, and Finish writes the last. WritePending and Finish both go through
 * StartRoot, whose flag lets the start tag and its attributes out once.
 */
#include "exchange/xml/txmlrecordwriter.h"

#include "exchange/xml/exmlcontrolcharacter.h"
#include "exchange/xml/txmlrecord.h"

#include <stdexcept>

TXMLRecordWriter::TXMLRecordWriter(QIODevice *device, const QString &rootName)
    : FWriter(device), FRootName(rootName)
{
    FWriter.setAutoFormatting(false);
    FWriter.writeStartDocument();
}

void TXMLRecordWriter::SetAttribute(const QString &name, const QString &value)
{
    if (FRootStarted)
        throw std::logic_error("an attribute of the document element after its first record");
    if (EXMLControlCharacter::Contains(value))
        throw EXMLControlCharacter(name, FRootName);
    for (auto &attribute : FAttributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    FAttributes.append({name, value});
}

void TXMLRecordWriter::Begin(TXMLRecord &record)
{
    if (FFinished)
        throw std::logic_error("a record after the end of the document");
    // The old record goes out before Clear, because a TXMLRecordList passes the same object for
    // every Add; cleared first, its texts would be lost.
    WritePending();
    record.Clear();
    FPending = &record;
}

void TXMLRecordWriter::Finish()
{
    if (FFinished)
        return;
    WritePending();
    // Without a record nothing has opened the document element yet; after one this call does
    // nothing.
    StartRoot();
    FWriter.writeEndDocument();
    FFinished = true;
}

void TXMLRecordWriter::StartRoot()
{
    if (FRootStarted)
        return;
    FWriter.writeStartElement(FRootName);
    for (const auto &attribute : FAttributes)
        FWriter.writeAttribute(attribute.first, attribute.second);
    FRootStarted = true;
}

void TXMLRecordWriter::WritePending()
{
    if (!FPending)
        return;
    StartRoot();
    const TXMLRecord &record = *FPending;
    FPending = nullptr;
    FWriter.writeStartElement(record.Name());
    for (qsizetype field = 0; field < record.FieldCount(); ++field) {
        FWriter.writeStartElement(record.FieldName(field));
        WriteText(record.Text(field));
        FWriter.writeEndElement();
    }
    FWriter.writeEndElement();
}

void TXMLRecordWriter::WriteText(const QString &text)
{
    qsizetype from = 0;
    // For "a\r\nb" the loop writes "a" and the reference and leaves from at 2, so the rest, "\nb",
    // follows below.
    for (qsizetype cr = text.indexOf(QLatin1Char('\r')); cr >= 0; cr = text.indexOf(QLatin1Char('\r'), from)) {
        if (cr > from)
            FWriter.writeCharacters(text.mid(from, cr - from));
        FWriter.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
    if (from == 0)
        FWriter.writeCharacters(text);
    else if (from < text.size())
        FWriter.writeCharacters(text.mid(from));
}
