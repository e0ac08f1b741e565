/*
 * Turns fields into encoded lines and hands them to a QSaveFile; the calls go Open, then
 * WriteField and EndRecord for each record, then Commit.
 */
#include "framework/db/list/ttextrecordwriter.h"

#include "platform/vcl/ansistring.h"

#include <QRegularExpression>

TTextRecordWriter::TTextRecordWriter(const QString &fileName)
    : FFile(fileName)
{
}

bool TTextRecordWriter::Open()
{
    return FFile.open(QIODevice::WriteOnly);
}

void TTextRecordWriter::WriteField(const QString &name, const QString &value)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = value.split(lineBreak);
    QByteArray text = Ansi::Encode(name + QLatin1Char('=') + lines.front());
    text += "\r\n";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // An empty line of the value becomes a line of one blank, because the reader skips empty
        // lines.
        text += ' ' + Ansi::Encode(lines[i]);
        text += "\r\n";
    }
    FFile.write(text);
}

void TTextRecordWriter::EndRecord()
{
    FFile.write("-\r\n");
}

bool TTextRecordWriter::Commit()
{
    return FFile.commit();
}
