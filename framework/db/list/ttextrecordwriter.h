#pragma once
// Writes the plain-text record file of the list window: 8-bit text in the
// program's code page, lines ending CR LF, one line NAME=VALUE per field and
// a line "-" after each record. A value of several lines continues on lines
// that begin with one blank, so a line "-" of a value never ends a record.
//
// The file appears only on Commit: until then an existing file of that name
// stays as it was, and a writer that goes away without Commit leaves it so.

#include <QSaveFile>
#include <QString>

class TTextRecordWriter
{
public:
    explicit TTextRecordWriter(const QString &fileName);

    // False when the file cannot be created.
    bool Open();
    // Throws EConvertError, writing nothing, when the code page cannot hold
    // the name or the value.
    void WriteField(const QString &name, const QString &value);
    void EndRecord();
    // False when the file could not be written.
    bool Commit();

private:

    QSaveFile FFile;
};
