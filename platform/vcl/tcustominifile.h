#pragma once
// The interface of a settings store of sections and keys, whatever holds
// them. A store implements the text operations; integers and section
// existence are built on them here, with the class library's conversion
// rules, so every store reads them alike.

#include <QString>
#include <QStringList>

class TCustomIniFile
{
public:
    virtual ~TCustomIniFile() = default;

    virtual QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) = 0;
    virtual void WriteString(const QString &section, const QString &ident, const QString &value) = 0;
    // The class library's rule: ReadInteger(Default ? 1 : 0) != 0.
    virtual bool ReadBool(const QString &section, const QString &ident, bool defaultValue);
    // "1" or "0".
    virtual void WriteBool(const QString &section, const QString &ident, bool value);
    virtual void ReadSection(const QString &section, QStringList &strings) = 0;
    virtual void ReadSections(QStringList &strings) = 0;
    // Lines "key=value".
    virtual void ReadSectionValues(const QString &section, QStringList &strings) = 0;
    virtual void EraseSection(const QString &section) = 0;
    virtual void DeleteKey(const QString &section, const QString &ident) = 0;
    // Makes the changes so far permanent.
    virtual void UpdateFile() = 0;
    virtual bool ValueExists(const QString &section, const QString &ident);

    // Decimal, or hexadecimal after "0x"/"0X" or "$"; Default when the value
    // is missing or no number in the range of int.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue);
    void WriteInteger(const QString &section, const QString &ident, int value);
    // True when the section holds at least one key.
    bool SectionExists(const QString &section);

    const QString &FileName() const { return FFileName; }

protected:
    TCustomIniFile() = default;
    explicit TCustomIniFile(const QString &fileName) : FFileName(fileName) {}

private:
    QString FFileName;
};

// The class library's integer conversion of a settings text: blanks around
// the text are ignored, an optional sign, decimal digits or hexadecimal
// digits after "$", "0x" or "0X". False when the text is no number in range.
bool TryStrToInt64(const QString &text, qint64 &value);

// The class library's text-to-Boolean rule: "0" is False, any other number
// True, "True"/"False" in any letter case accepted; anything else throws
// EConvertError.
bool StrToBool(const QString &text);
