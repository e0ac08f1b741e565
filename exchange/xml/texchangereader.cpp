#include "exchange/xml/texchangereader.h"

#include <QFile>
#include <QXmlStreamReader>

QString TExchangeRecord::Field(const QString &name) const
{
    for (const auto &field : Fields)
        if (field.first == name)
            return field.second;
    return QString();
}

bool TExchangeRecord::IsKind(const QString &name) const
{
    return Kind.compare(name, Qt::CaseInsensitive) == 0;
}

bool TExchangeFile::HasAttribute(const QString &name) const
{
    for (const auto &attribute : Attributes)
        if (attribute.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TExchangeFile::Attribute(const QString &name) const
{
    for (const auto &attribute : Attributes)
        if (attribute.first == name)
            return attribute.second;
    return QString();
}

namespace {

[[noreturn]] void Refuse(const QString &fileName, const QString &reason, qint64 line, qint64 column)
{
    throw EExchangeFileError(
        QStringLiteral("Die Datei \"%1\" ist keine gültige XML-Datei: %2 (Zeile %3, Spalte %4).")
            .arg(fileName, reason)
            .arg(line)
            .arg(column));
}

// The field elements of one record, up to its end tag. A field's text is
// all character data inside it, that of nested elements included.
void ReadFields(QXmlStreamReader &xml, TExchangeRecord &record)
{
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        record.Fields.append({name, xml.readElementText(QXmlStreamReader::IncludeChildElements)});
    }
}

} // namespace

TExchangeFile ReadExchangeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EExchangeFileError(
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(fileName, file.errorString()));

    TExchangeFile result;
    result.FileName = fileName;
    QXmlStreamReader xml(&file);
    if (xml.readNextStartElement()) {
        result.RootName = xml.name().toString();
        for (const QXmlStreamAttribute &attribute : xml.attributes())
            result.Attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
        while (xml.readNextStartElement()) {
            TExchangeRecord record;
            record.Kind = xml.name().toString();
            record.Line = xml.lineNumber();
            ReadFields(xml, record);
            result.Records.append(std::move(record));
        }
    }
    // Whatever follows the document element must still be well-formed.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        Refuse(fileName, xml.errorString(), xml.lineNumber(), xml.columnNumber());
    if (result.RootName.isEmpty())
        Refuse(fileName, QStringLiteral("Die Datei enthält kein Dokumentelement."), xml.lineNumber(),
               xml.columnNumber());
    return result;
}
