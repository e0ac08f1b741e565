#pragma once
// Writes an exchange file as a stream, record by record, so that a month of
// any size never stands in memory as a document: UTF-8 with an XML
// declaration, no byte-order mark, no indentation. The document element
// gets its attributes in the order they were first set, and goes out with
// the first record (or at Finish, when there is none); setting an attribute
// after that is a programming error (std::logic_error).
//
// Begin makes a record the pending one: the record pending before it is
// written first, whole, as it stands then. Finish writes the pending record
// and closes the document. A carriage return is written as "&#13;", so
// that CR LF in a text reads back as CR LF (a parser turns a literal CR LF
// into LF).
//
// The writer does not own the device; whether the bytes reached it is the
// device's to tell (QSaveFile::commit).

#include <QList>
#include <QPair>
#include <QString>
#include <QXmlStreamWriter>

class QIODevice;
class TXMLRecord;

class TXMLRecordWriter
{
public:
    TXMLRecordWriter(QIODevice *device, const QString &rootName);
    TXMLRecordWriter(const TXMLRecordWriter &) = delete;
    TXMLRecordWriter &operator=(const TXMLRecordWriter &) = delete;

    // A value with a character XML 1.0 does not allow is refused with
    // EXMLControlCharacter, the document element's name as its subject.
    void SetAttribute(const QString &name, const QString &value);
    // Record stays the caller's; it must live until the next Begin or Finish.
    void Begin(TXMLRecord &record);
    void Finish();

private:
    void StartRoot();
    void WritePending();
    void WriteText(const QString &text);

    QXmlStreamWriter FWriter;
    QString FRootName;
    QList<QPair<QString, QString>> FAttributes;
    bool FRootStarted = false;
    bool FFinished = false;
    TXMLRecord *FPending = nullptr;
};
