#pragma once
// The current user's registry, as the class library gave it to the program:
// keys, and named values under a key. The store is a QSettings file of the
// native format of the "QOR-Software" organisation (on Linux
// $XDG_CONFIG_HOME/QOR-Software.conf). A key path such as
// "Software\QOR-Software\QOR-Kolvarendaten\Formular\TfrmMain" is a group
// path; "\" and "/" both separate its parts, and a key path is always taken
// from the root.
//
// Every value keeps the data type it was written with, so an integer never
// reads back as binary data or a string. Names are case-sensitive. A key
// exists as soon as it holds a value.

#include "platform/vcl/exception.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QSettings;

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};

class TRegistry
{
public:
    // Without FileName the user's store; with it that file (for tests).
    explicit TRegistry(const QString &fileName = QString());
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    // Makes Key the current key. Without CanCreate the key must already
    // exist; with it, only the store must be writable. False, never an
    // exception, when the key cannot be opened.
    bool OpenKey(const QString &key, bool canCreate);
    // As OpenKey without CanCreate; writes under the key then fail.
    bool OpenKeyReadOnly(const QString &key);
    // Writes pending changes to the store and leaves no key open.
    void CloseKey();
    bool KeyExists(const QString &key) const;

    // The values of the current key; with no key open no value exists.
    bool ValueExists(const QString &name) const;
    TRegDataType GetDataType(const QString &name) const;
    bool DeleteValue(const QString &name);

    // Writes throw ERegistryException when no key is open for writing.
    // Reads throw it when the value has another data type; ReadString gives
    // an empty text for a missing value, the other reads throw then as well.
    void WriteString(const QString &name, const QString &value);
    QString ReadString(const QString &name) const;
    void WriteInteger(const QString &name, qint32 value);
    qint32 ReadInteger(const QString &name) const;
    // Stored as the integer 0 or 1; any integer other than 0 reads as true.
    void WriteBool(const QString &name, bool value);
    bool ReadBool(const QString &name) const;
    void WriteBinaryData(const QString &name, const QByteArray &data);
    QByteArray ReadBinaryData(const QString &name) const;

private:
    QString ValueKey(const QString &name) const;
    QString StoredData(const QString &name, TRegDataType type) const;
    void Store(const QString &name, const QString &text);

    std::unique_ptr<QSettings> FSettings;
    QString FCurrentPath;
    bool FKeyOpen = false;
    bool FReadOnly = false;
};
