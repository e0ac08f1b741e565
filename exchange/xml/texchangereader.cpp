#include "exchange/xml/texchangereader.h"

#include <QFile>
#include <QXmlStreamReader>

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

[[noreturn]] void RefuseFile(const QString &fileName, const QString &reason, qint64 line, qint64 column)
{
    throw EExchangeFileError(
        QStringLiteral("Die Datei \"%1\" ist keine gültige XML-Datei: %2 (Zeile %3, Spalte %4).")
            .arg(fileName, reason)
            .arg(line)
            .arg(column));
}

// How many bytes a UTF-8 sequence starting with Lead has; 0 for a byte
// that starts none.
int Utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Whether the last bytes of a UTF-8 file make a whole character. The
// parser's decoder keeps an unfinished sequence back, waiting for more,
// and so never reports one at the very end.
bool EndsWithWholeUtf8(const QByteArray &tail)
{
    qsizetype lead = tail.size() - 1;
    while (lead >= 0 && (uchar(tail[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < 0)
        return tail.isEmpty();
    return Utf8Length(uchar(tail[lead])) == tail.size() - lead;
}

// Where the first byte that starts no whole UTF-8 character lies (line and
// column from 1, as the parser counts them); false when every byte does.
// The parser's decoder reports such a byte where its buffer began, not
// where the byte is, so the import tells the clerk the true place.
bool FindBadUtf8(QFile &file, qint64 &line, qint64 &column)
{
    if (!file.seek(0))
        return false;
    line = 1;
    column = 1;
    int pending = 0; // continuation bytes still owed by the last lead byte
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty())
            break;
        for (const char c : chunk) {
            const auto byte = uchar(c);
            if (pending > 0) {
                if ((byte & 0xC0) != 0x80)
                    return true;
                --pending;
                continue;
            }
            const int length = byte >= 0xC2 && byte <= 0xF4 ? Utf8Length(byte) : byte < 0x80 ? 1 : 0;
            if (length == 0)
                return true;
            pending = length - 1;
            if (byte == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
    }
    return pending > 0;
}

// One pass over the file; the depth of the element being read tells the
// document element (1), a record (2) and a field (3) apart, so nothing
// deeper is ever descended into.
class TReader
{
public:
    TReader(QFile &file, const QString &fileName)
        : FFile(file), FFileName(fileName), FXml(&file)
    {
    }

    TExchangeFile Read()
    {
        FResult.FileName = FFileName;
        while (!FXml.atEnd()) {
            switch (FXml.readNext()) {
            case QXmlStreamReader::DTD:
                Refuse(QStringLiteral("Die Datei enthält eine Dokumenttypdefinition."));
            case QXmlStreamReader::EntityReference:
                Refuse(QStringLiteral("Die Datei verweist auf die Entität \"%1\".").arg(FXml.name()));
            case QXmlStreamReader::StartElement:
                StartElement();
                break;
            case QXmlStreamReader::EndElement:
                EndElement();
                break;
            case QXmlStreamReader::Characters:
                if (FDepth == 3)
                    FTexts += FXml.text();
                break;
            default:
                break;
            }
        }
        if (FXml.hasError()) {
            qint64 line = 0;
            qint64 column = 0;
            if (IsUtf8() && FindBadUtf8(FFile, line, column))
                RefuseFile(FFileName, QStringLiteral("Die Datei enthält ein Byte, das kein gültiges UTF-8-Zeichen "
                                                     "beginnt oder fortsetzt."),
                           line, column);
            Refuse(FXml.errorString());
        }
        if (FResult.RootName.isEmpty())
            Refuse(QStringLiteral("Die Datei enthält kein Dokumentelement."));
        CheckEnd();
        return std::move(FResult);
    }

private:
    [[noreturn]] void Refuse(const QString &reason) const
    {
        RefuseFile(FFileName, reason, FXml.lineNumber(), FXml.columnNumber());
    }

    void StartElement()
    {
        ++FDepth;
        if (FDepth == 1) {
            FResult.RootName = FXml.name().toString();
            for (const QXmlStreamAttribute &attribute : FXml.attributes())
                FResult.Attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
        } else if (FDepth == 2) {
            FKind = NameIndex(FResult.Records.Kinds(), FKindHint);
            FLine = FXml.lineNumber();
            FNameHint = 0;
        } else if (FDepth == 3) {
            FSpans.push_back({NameIndex(FResult.Records.Names(), FNameHint), int(FTexts.size()), 0});
        } else {
            Refuse(QStringLiteral("Das Feld \"%1\" des Datensatzes \"%2\" enthält das Element \"%3\"; ein Feld "
                                  "enthält nur Text.")
                       .arg(FResult.Records.Names().at(FSpans.back().Name), FResult.Records.Kinds().at(FKind),
                            FXml.name()));
        }
    }

    void EndElement()
    {
        if (FDepth == 3) {
            FSpans.back().Length = int(FTexts.size()) - FSpans.back().Start;
        } else if (FDepth == 2) {
            // The buffers keep their room for the next record.
            FResult.Records.Append(FKind, FLine, FTexts, FSpans);
            FTexts.resize(0);
            FSpans.clear();
        }
        --FDepth;
    }

    // The index of the element's name in Names, added when new. The names
    // of a record's fields come in the same order record after record, so
    // the search starts after the one found last.
    int NameIndex(QStringList &names, int &hint)
    {
        const QStringView name = FXml.name();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const qsizetype at = (hint + i) % names.size();
            if (names.at(at) == name) {
                hint = int(at + 1);
                return int(at);
            }
        }
        names.append(name.toString());
        hint = int(names.size());
        return int(names.size() - 1);
    }

    // UTF-16 comes in whole code units, UTF-8 in whole sequences; the
    // 8-bit code pages have no partial characters.
    void CheckEnd()
    {
        const qint64 size = FFile.size();
        bool whole = true;
        if (IsUtf16())
            whole = size % 2 == 0;
        else if (IsUtf8() && FFile.seek(qMax<qint64>(0, size - 4)))
            whole = EndsWithWholeUtf8(FFile.readAll());
        if (!whole)
            Refuse(QStringLiteral("Die Datei endet mit einem unvollständigen Zeichen."));
    }

    // By its byte-order mark.
    bool IsUtf16()
    {
        if (!FFile.seek(0))
            return false;
        const QByteArray head = FFile.read(2);
        return head == QByteArray("\xFF\xFE", 2) || head == QByteArray("\xFE\xFF", 2);
    }

    // UTF-8 is what a file without a byte-order mark or a declared encoding is.
    bool IsUtf8()
    {
        const QString encoding = FXml.documentEncoding().toString();
        return !IsUtf16()
               && (encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0);
    }

    QFile &FFile;
    const QString FFileName;
    QXmlStreamReader FXml;
    TExchangeFile FResult;
    int FDepth = 0;

    int FNameHint = 0;
    int FKindHint = 0;
    int FKind = 0;
    qint64 FLine = 0;
    QString FTexts;
    std::vector<TExchangeRecord::TSpan> FSpans;
};

} // namespace

TExchangeFile ReadExchangeFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EExchangeFileError(
            QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(fileName, file.errorString()));
    return TReader(file, fileName).Read();
}
