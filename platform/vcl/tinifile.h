#pragma once
// An INI settings file with the rules of the Windows profile functions, so a
// file edited by hand or written on Windows reads the same here:
// - "[Section]" lines open a section; lines before the first one belong to
//   none. Section and key names are compared without regard to letter case
//   (Windows ANSI rules) and without the blanks and tabs around them.
// - "key=value" lines: the value is everything after the first "=", with the
//   blanks and tabs around it removed and, as Windows does, one pair of
//   matching single or double quotes around it removed. So a value written
//   with blanks or quotes at its ends does not read back unchanged.
// - Lines whose first non-blank character is ";" are comments.
// - The first section of a name and the first key of a name in it count;
//   DeleteKey and EraseSection remove every occurrence.
// - A file that is valid UTF-8 (with or without a byte-order mark) is read
//   as UTF-8, any other as Windows-1252; either line end is read. Writing
//   always gives Windows-1252 text with CRLF, as the Windows program did.
//
// Every call reads the file as it is on disk now; every change rewrites it
// at once, so there is nothing to flush. A missing file reads as empty; the
// file is created only by a change. Rewriting keeps the order, the comments
// and every section and key the program does not know, replaces the file
// atomically (a crash leaves the old or the new file, never half of one) and
// leaves it readable and writable by its owner only (mode 0600). The folder
// must exist.
//
// Errors: a file that exists but cannot be read, or cannot be rewritten,
// throws Exception with a German text. A name or value that the file cannot
// hold (a line break, "=" in a key, "]" in a section, an empty name) throws
// Exception, text outside Windows-1252 throws EConvertError; both before
// anything is written.

#include <QString>
#include <QStringList>

class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;

    // Decimal, or hexadecimal after "0x" or "$"; Default when the value is
    // missing or no number in the range of int.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;

    // ReadInteger(Default ? 1 : 0) != 0, as the class library reads flags.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;

    // The key names of the section, in file order, each once.
    QStringList ReadSection(const QString &section) const;

    // True when the section holds at least one key (the class library's rule:
    // an empty section does not exist).
    bool SectionExists(const QString &section) const;

    // True when the key is present, even with an empty value.
    bool ValueExists(const QString &section, const QString &ident) const;

    // Replaces the value of an existing key in place, or adds the key at the
    // end of its section, or the section at the end of the file.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);

    // Removes the key; the file is left untouched when there is none.
    void DeleteKey(const QString &section, const QString &ident);

    // Removes the section with its keys and comments; the file is left
    // untouched when there is none.
    void EraseSection(const QString &section);

private:
    QStringList Load() const;
    void Save(const QStringList &lines) const;

    QString FFileName;
};
