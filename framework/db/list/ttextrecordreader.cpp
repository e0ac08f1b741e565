/*
 * Cuts the raw bytes of a file into lines, decodes them and gathers their fields in one record
 * under construction, which a "-" line moves into the result. Each Parse starts afresh and
 * discards the former result.
 */
#include "framework/db/list/ttextrecordreader.h"

#include "platform/vcl/ansistring.h"

#include <QFile>

bool TTextRecordReader::Load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Parse(file.readAll());
    return true;
}

void TTextRecordReader::Parse(const QByteArray &contents)
{
    FRecords.clear();
    FUnfinishedLine = 0;
    TTextRecord current;
    const QList<QByteArray> lines = contents.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        const int lineNo = int(i + 1);
        if (raw.isEmpty())
            continue;
        if (raw == "-") {
            current.EndLine = lineNo;
            FRecords.push_back(std::move(current));
            current = TTextRecord();
            continue;
        }
        const QString line = Ansi::Decode(raw);
        // A continuation line before the first field of a record has no value to extend and is
        // dropped.
        if (line.front() == QLatin1Char(' ')) {
            if (!current.Fields.empty())
                current.Fields.back().Value += QStringLiteral("\r\n") + line.mid(1);
            continue;
        }
        // Only the first "=" separates, so NOTE=a=b gives the name NOTE and the value "a=b".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        TTextRecordField field;
        field.Name = eq < 0 ? line : line.left(eq);
        field.Value = eq < 0 ? line : line.mid(eq + 1);
        field.Line = lineNo;
        current.Fields.push_back(std::move(field));
    }
    if (!current.Fields.empty())
        FUnfinishedLine = current.Fields.front().Line;
}
