#pragma once
// The settings store in table VALUELIST of a database: a section and a key
// select one row, the value is its DATA text.
//
// Several programs may share one table, so every section is stored behind
// the process-wide SectionPrefix ("KVR" in this program: "EINSTELLUNG" is
// stored as "KVREINSTELLUNG"); "$NAME" is stored as SectionPrefix + NAME
// without SectionPrefix2, "$$NAME" as NAME alone. Values longer than the
// DATA column are split over the keys KEY.1 ... KEY.n and KEY.CNT = n.
//
// A store lives for one operation of its user. It works in its own short
// nowait read-committed transaction, so its writes become visible to others
// when it is freed or at UpdateFile. A write that failed marks the store: it
// then rolls back instead of committing, so a half-done write (the first
// pieces of a split value, a deleted old value) never reaches the database.
//
// A store may instead read in a running transaction of its caller (the data
// module's read-only one, so that start-up reads start no transaction of
// their own). It neither starts, commits nor rolls back that transaction;
// UpdateFile does nothing, and a write in a read-only transaction fails with
// the database's error. Such a store may also be kept for reads again and
// again, its statements prepared once, as long as the caller has the
// transaction running whenever it reads.
//
// Without a table VALUELIST the store is disabled: reads give their default,
// writes do nothing. The column lengths are read once per connection (see
// TQORIbDb::ConnectionNumber); a missing table is looked for again by every
// new store.

#include "platform/vcl/tcustominifile.h"

#include <memory>

class TIBSQL;
class TIBTransaction;
class TQORIbDb;

class TIBValueList : public TCustomIniFile
{
public:
    // Put in front of every stored section name; set by start-up.
    static QString SectionPrefix;
    // Put behind SectionPrefix; no program sets it.
    static QString SectionPrefix2;

    explicit TIBValueList(TQORIbDb *database);
    // Works in Transaction, which must be running and outlive the store.
    TIBValueList(TQORIbDb *database, TIBTransaction *transaction);
    ~TIBValueList() override;

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) override;
    void WriteString(const QString &section, const QString &ident, const QString &value) override;
    // "0" False, other numbers True, "True"/"False"; a missing key gives the
    // default. A split value is not considered.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) override;
    // "-1" for True, "0" for False.
    void WriteBool(const QString &section, const QString &ident, bool value) override;
    void ReadSection(const QString &section, QStringList &strings) override;
    // The stored sections with the prefixes' lengths cut off, those of other
    // programs sharing the table included.
    void ReadSections(QStringList &strings) override;
    void ReadSectionValues(const QString &section, QStringList &strings) override;
    void EraseSection(const QString &section) override;
    void DeleteKey(const QString &section, const QString &ident) override;
    // Commits what was written so far and goes on in the same transaction.
    void UpdateFile() override;
    bool ValueExists(const QString &section, const QString &ident) override;

    // Decimal, or hexadecimal after "0x"; Default when the text is no number.
    qint64 ReadInt64(const QString &section, const QString &ident, qint64 defaultValue);
    void WriteInt64(const QString &section, const QString &ident, qint64 value);

    QString MapSection(const QString &section) const;
    QString MapIdent(const QString &ident) const;

    int SectionLen() const { return FSectionLen; }
    int IdentLen() const { return FIdentLen; }
    int DataLen() const { return FDataLen; }
    bool Enabled() const { return FSectionLen != 0 || FIdentLen != 0 || FDataLen != 0; }

private:
    enum TStatement { stDelete, stInsert, stSelect, stSelectWithCount, stCount };

    TIBSQL &Prepare(TStatement statement);
    // A statement of the list and erase operations, with the given text.
    TIBSQL &Other(const QString &sql);
    void ReadColumnLengths();
    void ReadColumnLengthsFromCatalogue();

    QString ReadRaw(const QString &section, const QString &ident, const QString &defaultValue);
    int ReadCount(const QString &section, const QString &ident, int defaultValue);
    // The number a count key holds; EConvertError when it holds none.
    static int CountOf(const QString &text);
    QString ReadSplit(const QString &section, const QString &ident, const QString &defaultValue);
    void WriteRaw(const QString &section, const QString &ident, const QString &value);
    void WriteSplit(const QString &section, const QString &ident, const QString &value);
    void DeleteRow(const QString &storedSection, const QString &storedIdent);
    void FoldSection(const QString &section, QStringList &strings);
    void FoldSectionValues(const QString &section, QStringList &strings);
    void CheckLength(const QString &field, int length, int limit) const;

    // Runs a write; a failure marks the store for rollback.
    template <typename Work>
    void Writing(Work &&work);

    // Starts the store's own transaction when it is idle.
    void EnsureTransaction();

    TQORIbDb *FDatabase;
    std::unique_ptr<TIBTransaction> FOwnTransaction;
    TIBTransaction *FTransaction;
    std::unique_ptr<TIBSQL> FStatements[stCount];
    std::unique_ptr<TIBSQL> FOther;
    int FSectionLen = 0;
    int FIdentLen = 0;
    int FDataLen = 0;
    bool FWriteFailed = false;
};
