/*
 * Runs one SQL statement against Firebird: it prepares the text, sends the parameters, steps
 * through the cursor and turns row bytes into field values. Prepare builds the engine objects and
 * the parameter and field lists, and most accessors call it on demand; ExecQuery lays out the
 * input message, executes, and fetches the first row. Next brings each further row into a shared
 * row buffer, from which fields are decoded when first asked for, or read undecoded through
 * RawValue. A connected database and an active transaction are needed to prepare and to execute.
 * Changing the SQL text or the database discards the prepared state, parameter values included,
 * while changing the transaction only closes the cursor.
 */
#include "platform/ibx/tibsql.h"

#include "platform/ibx/fbapi.h"
#include "platform/ibx/sqlparams.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"

#include <QStringDecoder>

#include <cstring>

using namespace ibx;

namespace {

// Character set ids as the engine reports them in message metadata. Octets marks raw bytes that
// must not be decoded as text.
constexpr int CharSetOctets = 1;
constexpr int CharSetUnicodeFss = 3;
constexpr int CharSetUtf8 = 4;

// Text travels in the character set of the column or parameter: UTF-8 for
// the Unicode sets, the 8-bit code page for every other.
bool IsUnicode(int charSet)
{
    return charSet == CharSetUnicodeFss || charSet == CharSetUtf8;
}

QString DecodeText(const char *data, int length, int charSet)
{
    const QByteArray bytes(data, length);
    return IsUnicode(charSet) ? QString::fromUtf8(bytes) : Ansi::Decode(bytes);
}

// The engine marks a NULL value with a non-zero indicator word.
bool IsNullFlag(const char *flag)
{
    short value = 0;
    std::memcpy(&value, flag, sizeof value);
    return value != 0;
}

QByteArray EncodeText(const QString &text, int charSet)
{
    return IsUnicode(charSet) ? text.toUtf8() : Ansi::Encode(text);
}

// The most bytes the engine's VARCHAR takes; its length word counts them.
constexpr qsizetype MaxVaryingBytes = 32765;

// A text that its column or the engine cannot hold whole is refused before
// anything is sent: a longer one would otherwise be cut or refused in the
// engine's words.
void CheckFits(const TIBXSQLVAR &param, const QVariant &value, const QByteArray &bytes)
{
    // A blob has no declared length to check. Raw bytes are measured against the parameter's size
    // in bytes, while text is left to the parameter's own check. The general limit applies to
    // both: 20000 two-byte letters make 40000 bytes in UTF-8 and are refused even where the
    // character count would fit.
    if (param.SQLType() == SQL_BLOB)
        return;
    if (value.userType() != QMetaType::QByteArray)
        param.CheckTextFits(value.toString());
    else if (param.MaxTextLength() > 0 && bytes.size() > param.Size())
        throw EIBTextTooLong(param.Name(), bytes.size(), param.Size());
    if (bytes.size() > MaxVaryingBytes)
        throw EIBTextTooLong(param.Name(), bytes.size(), MaxVaryingBytes);
}

// Reads until the engine reports no more data. A segment longer than the buffer comes in pieces
// that are simply joined: 40000 bytes arrive as 32768 and 7232.
QByteArray ReadBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, const ISC_QUAD &id)
{
    return Call([&](Status &st) {
        Ref<Firebird::IBlob> blob(att->openBlob(&st, tra, const_cast<ISC_QUAD *>(&id), 0, nullptr));
        QByteArray data;
        char buffer[32768];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof buffer, buffer, &got);
            if (rc == Firebird::IStatus::RESULT_NO_DATA)
                break;
            data.append(buffer, int(got));
        }
        blob->close(&st);
        // A successful close has already released the interface, so the Ref must give up its
        // pointer or it would be released twice.
        blob.release();
        return data;
    });
}

// Creates a blob in the given transaction and returns its id, which is what the parameter message
// carries. The data goes out in pieces, 70000 bytes as 32768, 32768 and 4464; empty data makes an
// empty blob, not a NULL.
ISC_QUAD WriteBlob(Firebird::IAttachment *att, Firebird::ITransaction *tra, const QByteArray &data)
{
    return Call([&](Status &st) {
        ISC_QUAD id{};
        Ref<Firebird::IBlob> blob(att->createBlob(&st, tra, &id, 0, nullptr));
        constexpr int segment = 32768;
        for (int pos = 0; pos < data.size(); pos += segment) {
            const int len = qMin(segment, int(data.size()) - pos);
            blob->putSegment(&st, unsigned(len), data.constData() + pos);
        }
        blob->close(&st);
        blob.release();
        return id;
    });
}

} // namespace

// What the engine holds for one prepared statement. Prepare fills it completely before storing it,
// and FreeHandle drops it as a whole. Members are destroyed in reverse order, so the cursor goes
// before the metadata and the statement it came from.
struct TIBSQL::Impl
{
    Ref<Firebird::IStatement> Statement;
    Ref<Firebird::IMessageMetadata> InMeta;
    Ref<Firebird::IMessageMetadata> OutMeta;
    Ref<Firebird::IResultSet> Cursor;
    QByteArray OutBuffer;
    // The next row is fetched here, so that OutBuffer keeps the last row
    // when the cursor runs out.
    QByteArray NextBuffer;
    // Where each column's null flag and value lie in OutBuffer, read once.
    QVector<unsigned> NullOffsets;
    QVector<unsigned> Offsets;
    // Columns that Fetch decodes at once instead of on demand.
    QVector<int> BlobColumns;
    // The engine's statement type code; ExecQuery chooses between a cursor and a plain execute by
    // it.
    unsigned Type = 0;
};

TIBSQL::TIBSQL(QObject *owner)
    : QObject(owner)
{
}

TIBSQL::~TIBSQL()
{
    // Comes before unregistering, while the connection and transaction are still assigned, because
    // an open cursor has to be closed through them.
    FreeHandle();
    if (FTransaction)
        FTransaction->UnregisterStatement(this);
    if (FDatabase)
        FDatabase->UnregisterStatement(this);
}

void TIBSQL::SetDatabase(TIBDatabase *database)
{
    if (database == FDatabase)
        return;
    // A prepared statement belongs to the attachment that prepared it, so it cannot move to
    // another database.
    FreeHandle();
    if (FDatabase)
        FDatabase->UnregisterStatement(this);
    FDatabase = database;
    if (FDatabase)
        FDatabase->RegisterStatement(this);
}

void TIBSQL::SetTransaction(TIBTransaction *transaction)
{
    if (transaction == FTransaction)
        return;
    // Only the cursor depends on the transaction. The prepared statement and its parameter values
    // stay usable with the next one.
    Close();
    if (FTransaction)
        FTransaction->UnregisterStatement(this);
    FTransaction = transaction;
    if (FTransaction)
        FTransaction->RegisterStatement(this);
}

void TIBSQL::SetSQL(const QString &sql)
{
    // Setting the same text again keeps the prepared statement and its parameter values, which
    // makes repeated execution cheap. Any other text clears them, so parameters must be set after
    // the SQL.
    if (sql == FSQL && Prepared())
        return;
    FreeHandle();
    FSQL = sql;
}

void TIBSQL::SetParamCheck(bool value)
{
    // The flag decides whether names are parsed out of the text, so a statement prepared under the
    // other setting is no longer valid.
    if (value != FParamCheck)
        FreeHandle();
    FParamCheck = value;
}

void TIBSQL::CheckReady() const
{
    if (!FDatabase)
        throw EIBClientError(QStringLiteral("Der Anweisung ist keine Datenbank zugeordnet."));
    FDatabase->CheckActive();
    if (!FTransaction)
        throw EIBClientError(QStringLiteral("Der Anweisung ist keine Transaktion zugeordnet."));
    FTransaction->CheckInTransaction();
}

// Does nothing when already prepared, so callers may use it freely. Everything is built in local
// variables and moved into the members at the end; an error on the way leaves no half-prepared
// statement behind.
void TIBSQL::Prepare()
{
    if (Prepared())
        return;
    CheckReady();
    if (FSQL.trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("Die SQL-Anweisung ist leer."));

    TParsedSQL parsed;
    // Without the parameter check the text goes to the engine unchanged and no names are known, so
    // each marker becomes a nameless parameter of its own.
    if (FParamCheck)
        parsed = ParseSQLParams(FSQL);
    else
        parsed.Text = FSQL;
    // The statement text travels in the connection's character set.
    const QByteArray text = EncodeText(parsed.Text, FDatabase->UnicodeConnection() ? CharSetUtf8 : 0);

    auto impl = std::make_unique<Impl>();
    Call([&](Status &st) {
        // A length of 0 tells the engine that the text ends at its zero byte.
        impl->Statement.reset(FDatabase->Handle()->prepare(&st, FTransaction->Handle(), 0, text.constData(),
                                                           unsigned(FDatabase->SQLDialect()),
                                                           Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        impl->Type = impl->Statement->getType(&st);
        impl->InMeta.reset(impl->Statement->getInputMetadata(&st));
        impl->OutMeta.reset(impl->Statement->getOutputMetadata(&st));
    });

    QVector<TIBXSQLVAR> params;
    // Maps each marker in the text to its entry in params. Markers named X, X, Y give two
    // parameters and the slots 0, 0, 1, so a value set once reaches both places of X. Nameless
    // markers are never merged.
    QVector<int> slots;
    Call([&](Status &st) {
        const unsigned count = impl->InMeta->getCount(&st);
        for (unsigned i = 0; i < count; ++i) {
            QString name = int(i) < parsed.Names.size() ? parsed.Names.at(int(i)) : QString();
            int index = -1;
            if (!name.isEmpty()) {
                for (int k = 0; k < params.size(); ++k) {
                    if (params[k].Name() == name) {
                        index = k;
                        break;
                    }
                }
            }
            // A repeated name keeps the type and length of its first place. The lowest bit of the
            // engine's type code only says that NULL is allowed; it is masked off so that the code
            // compares equal to the SQL_ constants, 449 becoming 448 for a VARCHAR.
            if (index < 0) {
                params.append(TIBXSQLVAR(name, int(impl->InMeta->getType(&st, i) & ~1u), impl->InMeta->getSubType(&st, i),
                                         impl->InMeta->getScale(&st, i), int(impl->InMeta->getLength(&st, i)),
                                         int(impl->InMeta->getCharSet(&st, i))));
                index = int(params.size()) - 1;
            }
            slots.append(index);
        }
    });
    QVector<TIBXSQLVAR> fields;
    Call([&](Status &st) {
        const unsigned count = impl->OutMeta->getCount(&st);
        for (unsigned i = 0; i < count; ++i) {
            const char *alias = impl->OutMeta->getAlias(&st, i);
            fields.append(TIBXSQLVAR(DecodeText(alias, int(std::strlen(alias)), CharSetUtf8),
                                     int(impl->OutMeta->getType(&st, i) & ~1u), impl->OutMeta->getSubType(&st, i),
                                     impl->OutMeta->getScale(&st, i), int(impl->OutMeta->getLength(&st, i)),
                                     int(impl->OutMeta->getCharSet(&st, i)), impl->OutMeta->isNullable(&st, i)));
            const char *relation = impl->OutMeta->getRelation(&st, i);
            const char *origin = impl->OutMeta->getField(&st, i);
            fields.last().SetSource(DecodeText(relation, int(std::strlen(relation)), CharSetUtf8),
                                    DecodeText(origin, int(std::strlen(origin)), CharSetUtf8));
            impl->NullOffsets.append(impl->OutMeta->getNullOffset(&st, i));
            impl->Offsets.append(impl->OutMeta->getOffset(&st, i));
            if (fields.last().SQLType() == SQL_BLOB)
                impl->BlobColumns.append(int(i));
        }
        impl->OutBuffer.fill('\0', int(impl->OutMeta->getMessageLength(&st)));
        // Both buffers need the same size because Next swaps them. They share their bytes at
        // first; the first call to data() gives NextBuffer its own copy.
        impl->NextBuffer = impl->OutBuffer;
    });

    FImpl = std::move(impl);
    FParams = params;
    FParamSlots = slots;
    FFields = fields;
}

QString TIBSQL::Plan()
{
    Prepare();
    QString plan;
    Call([&](Status &st) {
        // False asks for the short form of the plan. A statement without a plan gives an empty
        // string.
        const char *text = FImpl->Statement->getPlan(&st, false);
        if (text)
            plan = DecodeText(text, int(std::strlen(text)), CharSetUtf8).trimmed();
    });
    return plan;
}

TIBSQL::TIBSQLTypes TIBSQL::SQLType()
{
    Prepare();
    switch (FImpl->Type) {
    case isc_info_sql_stmt_select: return SQLSelect;
    case isc_info_sql_stmt_insert: return SQLInsert;
    case isc_info_sql_stmt_update: return SQLUpdate;
    case isc_info_sql_stmt_delete: return SQLDelete;
    case isc_info_sql_stmt_ddl: return SQLDDL;
    case isc_info_sql_stmt_get_segment: return SQLGetSegment;
    case isc_info_sql_stmt_put_segment: return SQLPutSegment;
    case isc_info_sql_stmt_exec_procedure: return SQLExecProcedure;
    case isc_info_sql_stmt_start_trans: return SQLStartTransaction;
    case isc_info_sql_stmt_commit: return SQLCommit;
    case isc_info_sql_stmt_rollback: return SQLRollback;
    case isc_info_sql_stmt_select_for_upd: return SQLSelectForUpdate;
    case isc_info_sql_stmt_set_generator: return SQLSetGenerator;
    default: return SQLUnknown;
    }
}

// Executes the statement with the current parameter values. The input message is made in two
// passes: the first sets a type and length for each marker from the value given, the second writes
// the values at the offsets that result. A select is left standing on its first row; a statement
// that returns a single row has it ready in the fields.
void TIBSQL::ExecQuery()
{
    Close();
    Prepare();
    // Prepare returns early for a prepared statement without checking anything, so the connection
    // and transaction are checked again here.
    CheckReady();
    Firebird::IAttachment *att = FDatabase->Handle();
    Firebird::ITransaction *tra = FTransaction->Handle();

    // The input message is laid out from the values given, so the engine
    // itself converts them to the parameters' types (and reports what does
    // not fit).
    Ref<Firebird::IMessageMetadata> inMeta;
    QByteArray inBuffer;
    Call([&](Status &st) {
        const unsigned count = FImpl->InMeta->getCount(&st);
        // Without parameters the metadata and the buffer stay empty, and the engine is given null
        // pointers for both.
        if (count == 0)
            return;
        Ref<Firebird::IMetadataBuilder> builder(FImpl->InMeta->getBuilder(&st));
        QVector<QByteArray> bytes;
        bytes.resize(qsizetype(count));
        for (unsigned i = 0; i < count; ++i) {
            const QVariant value = FParams[FParamSlots[int(i)]].AsVariant();
            const unsigned original = FImpl->InMeta->getType(&st, i) & ~1u;
            // An invalid QVariant stands for NULL. The marker keeps its own type, with the NULL
            // bit set.
            if (!value.isValid()) {
                builder->setType(&st, i, original | 1u);
                continue;
            }
            const int typeId = value.userType();
            if (typeId == qMetaTypeId<TNumeric>()) {
                builder->setType(&st, i, SQL_INT64 | 1u);
                builder->setLength(&st, i, sizeof(ISC_INT64));
                // The integer is sent unscaled with a negative scale: Value 1234 and Scale 2
                // travel as 1234 with scale -2, which the engine reads as 12.34.
                builder->setScale(&st, i, -value.value<TNumeric>().Scale);
            } else if (typeId == QMetaType::LongLong || typeId == QMetaType::Bool) {
                builder->setType(&st, i, SQL_INT64 | 1u);
                builder->setLength(&st, i, sizeof(ISC_INT64));
                builder->setScale(&st, i, 0);
            } else if (typeId == QMetaType::Double) {
                builder->setType(&st, i, SQL_DOUBLE | 1u);
                builder->setLength(&st, i, sizeof(double));
                builder->setScale(&st, i, 0);
            } else if (typeId == QMetaType::QDate) {
                builder->setType(&st, i, SQL_TYPE_DATE | 1u);
                builder->setLength(&st, i, sizeof(ISC_DATE));
            } else if (typeId == QMetaType::QTime) {
                builder->setType(&st, i, SQL_TYPE_TIME | 1u);
                builder->setLength(&st, i, sizeof(ISC_TIME));
            } else if (typeId == QMetaType::QDateTime) {
                builder->setType(&st, i, SQL_TIMESTAMP | 1u);
                builder->setLength(&st, i, sizeof(ISC_TIMESTAMP));
            } else {
                const bool textTarget = original == SQL_TEXT || original == SQL_VARYING || original == SQL_BLOB;
                // Text for a text column or blob is encoded in that column's character set. Text
                // for any other type, such as a date written as a string, goes in the 8-bit code
                // page and the engine converts it.
                const int charSet = typeId == QMetaType::QByteArray ? CharSetOctets
                                    : textTarget                    ? int(FImpl->InMeta->getCharSet(&st, i))
                                                                    : 0;
                // Kept for the second pass, so that the bytes written are exactly those whose
                // length was declared.
                bytes[int(i)] = typeId == QMetaType::QByteArray ? value.toByteArray() : EncodeText(value.toString(), charSet);
                CheckFits(FParams[FParamSlots[int(i)]], value, bytes[int(i)]);
                if (original == SQL_BLOB) {
                    builder->setType(&st, i, SQL_BLOB | 1u);
                } else {
                    builder->setType(&st, i, SQL_VARYING | 1u);
                    // A VARCHAR needs a length of at least 1. An empty string is declared as one
                    // byte, but its length word says 0, so it stays distinct from NULL.
                    builder->setLength(&st, i, unsigned(qMax(1, int(bytes[int(i)].size()))));
                    builder->setCharSet(&st, i, unsigned(charSet));
                }
            }
        }
        // Offsets and message length exist only once all types are set, which is why the values
        // cannot be written in the first pass.
        inMeta.reset(builder->getMetadata(&st));
        inBuffer.fill('\0', int(inMeta->getMessageLength(&st)));
        char *buf = inBuffer.data();
        for (unsigned i = 0; i < count; ++i) {
            const QVariant value = FParams[FParamSlots[int(i)]].AsVariant();
            auto *nullFlag = reinterpret_cast<short *>(buf + inMeta->getNullOffset(&st, i));
            char *data = buf + inMeta->getOffset(&st, i);
            *nullFlag = value.isValid() ? 0 : -1;
            if (!value.isValid())
                continue;
            const int typeId = value.userType();
            // The type chosen in the first pass decides how the value is written. Three kinds of
            // value share SQL_INT64: decimals, booleans and integers.
            const unsigned type = inMeta->getType(&st, i) & ~1u;
            if (type == SQL_INT64) {
                const ISC_INT64 v = typeId == qMetaTypeId<TNumeric>() ? value.value<TNumeric>().Value
                                    : typeId == QMetaType::Bool   ? (value.toBool() ? 1 : 0)
                                                                  : value.toLongLong();
                std::memcpy(data, &v, sizeof v);
            } else if (type == SQL_DOUBLE) {
                const double v = value.toDouble();
                std::memcpy(data, &v, sizeof v);
            } else if (type == SQL_TYPE_DATE) {
                const ISC_DATE v = EncodeDate(value.toDate());
                std::memcpy(data, &v, sizeof v);
            } else if (type == SQL_TYPE_TIME) {
                const ISC_TIME v = EncodeTime(value.toTime());
                std::memcpy(data, &v, sizeof v);
            } else if (type == SQL_TIMESTAMP) {
                const QDateTime dt = value.toDateTime();
                const ISC_TIMESTAMP v{EncodeDate(dt.date()), EncodeTime(dt.time())};
                std::memcpy(data, &v, sizeof v);
            } else if (type == SQL_BLOB) {
                // The blob is written in the statement's own transaction before execution; the
                // message holds only its id.
                const ISC_QUAD id = WriteBlob(att, tra, bytes[int(i)]);
                std::memcpy(data, &id, sizeof id);
            } else {
                const QByteArray &b = bytes[int(i)];
                // Cannot overflow, because CheckFits has refused anything above MaxVaryingBytes.
                // The length word comes first, the bytes follow without a terminator.
                const auto len = static_cast<unsigned short>(b.size());
                std::memcpy(data, &len, sizeof len);
                std::memcpy(data + sizeof len, b.constData(), size_t(b.size()));
            }
        }
    });

    const bool isSelect = FImpl->Type == isc_info_sql_stmt_select || FImpl->Type == isc_info_sql_stmt_select_for_upd;
    // A statement that is no select can still return one row, as INSERT with RETURNING or EXECUTE
    // PROCEDURE does. That row lands in OutBuffer directly, without a cursor.
    const bool hasOutput = !FFields.isEmpty();
    Call([&](Status &st) {
        void *in = inBuffer.isEmpty() ? nullptr : inBuffer.data();
        if (isSelect) {
            FImpl->Cursor.reset(FImpl->Statement->openCursor(&st, tra, inMeta.get(), in, FImpl->OutMeta.get(), 0));
        } else {
            FImpl->Statement->execute(&st, tra, inMeta.get(), in, hasOutput ? FImpl->OutMeta.get() : nullptr,
                                      hasOutput ? FImpl->OutBuffer.data() : nullptr);
        }
    });
    FRowsAffected = 0;
    // For a select the count is treated as known and stays 0; for other statements RowsAffected
    // asks the engine on first use.
    FRowsAffectedAsked = isSelect;
    if (isSelect) {
        FCursorOpen = true;
        FEof = false;
        // Fetching the first row right away lets FEof show an empty result immediately after
        // execution.
        Next();
    } else if (hasOutput) {
        Fetch();
        // The row can be read, but there is no cursor, so calling Next raises an error. Statements
        // without output keep the FEof that Close set.
        FEof = false;
    }
}

void TIBSQL::Next()
{
    if (!FCursorOpen)
        throw EIBClientError(QStringLiteral("Die Abfrage ist nicht geöffnet."));
    // Calls after the end have no effect and leave the last row's values readable.
    if (FEof)
        return;
    const int rc = Call([&](Status &st) { return FImpl->Cursor->fetchNext(&st, FImpl->NextBuffer.data()); });
    if (rc == Firebird::IStatus::RESULT_OK) {
        // The swap only exchanges the two buffers, and the old row is overwritten by the next
        // fetch. Pointers obtained from RawValue must therefore not be kept across Next.
        FImpl->OutBuffer.swap(FImpl->NextBuffer);
        Fetch();
    } else {
        FEof = true;
    }
}

// Marks every column of the new row as not yet decoded, so columns nobody reads cost nothing.
// Blobs are the exception: the row holds only their ids, and opening those needs the transaction,
// so their contents are read while it is at hand.
void TIBSQL::Fetch()
{
    FPending.assign(size_t(FFields.size()), true);
    for (const int column : std::as_const(FImpl->BlobColumns))
        DecodeField(column);
}

// Gives the column's bytes as the engine laid them out, without touching the field's value.
// Returns null for NULL and then leaves length unset. A VARCHAR's length comes from its length
// word, any other type's is its declared size, so a CHAR includes its padding and a blob yields
// only its id.
const char *TIBSQL::RawValue(int index, int *length) const
{
    if (!FImpl || index < 0 || index >= FFields.size())
        throw EIBClientError(QStringLiteral("Feld %1 gibt es nicht.").arg(index));
    const char *buf = FImpl->OutBuffer.constData();
    if (IsNullFlag(buf + FImpl->NullOffsets[index]))
        return nullptr;
    const char *data = buf + FImpl->Offsets[index];
    if (FFields[index].SQLType() == SQL_VARYING) {
        unsigned short len = 0;
        std::memcpy(&len, data, sizeof len);
        *length = len;
        return data + sizeof len;
    }
    *length = FFields[index].Size();
    return data;
}

// Decodes the column on first access after a fetch and returns the stored value afterwards. Before
// the first row FPending is empty and the field is returned as it is. The index must already be
// checked.
TIBXSQLVAR &TIBSQL::DecodedField(int index)
{
    if (size_t(index) < FPending.size() && FPending[size_t(index)])
        DecodeField(index);
    return FFields[index];
}

void TIBSQL::DecodeField(int index)
{
    FPending[size_t(index)] = false;
    TIBXSQLVAR &field = FFields[index];
    const char *buf = FImpl->OutBuffer.constData();
    if (IsNullFlag(buf + FImpl->NullOffsets[index])) {
        field.Clear();
        return;
    }
    const char *data = buf + FImpl->Offsets[index];
    const int scale = field.SQLScale();
    // A scaled integer stays exact instead of becoming a double: 1234 with scale -2 is stored as
    // Value 1234, Scale 2, meaning 12.34.
    auto integer = [&](qint64 v) {
        if (scale < 0)
            field.SetAsNumeric(TNumeric{v, -scale});
        else
            field.SetAsInt64(v);
    };
    switch (field.SQLType()) {
    case SQL_TEXT:
        if (field.CharSet() == CharSetOctets) {
            field.SetAsBytes(QByteArray(data, field.Size()));
        } else if (IsUnicode(field.CharSet())) {
            // padded with blanks to its length in bytes, not in characters
            const int chars = field.Size() / (field.CharSet() == CharSetUtf8 ? 4 : 3);
            field.SetAsString(DecodeText(data, field.Size(), field.CharSet()).left(chars));
        } else {
            field.SetAsString(DecodeText(data, field.Size(), field.CharSet()));
        }
        break;
    case SQL_VARYING: {
        unsigned short len = 0;
        std::memcpy(&len, data, sizeof len);
        if (field.CharSet() == CharSetOctets)
            field.SetAsBytes(QByteArray(data + sizeof len, len));
        else
            field.SetAsString(DecodeText(data + sizeof len, len, field.CharSet()));
        break;
    }
    case SQL_SHORT: { qint16 v; std::memcpy(&v, data, sizeof v); integer(v); break; }
    case SQL_LONG: { qint32 v; std::memcpy(&v, data, sizeof v); integer(v); break; }
    case SQL_INT64: { qint64 v; std::memcpy(&v, data, sizeof v); integer(v); break; }
    case SQL_FLOAT: { float v; std::memcpy(&v, data, sizeof v); field.SetAsDouble(v); break; }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: { double v; std::memcpy(&v, data, sizeof v); field.SetAsDouble(v); break; }
    case SQL_TYPE_DATE: { ISC_DATE v; std::memcpy(&v, data, sizeof v); field.SetAsDate(DecodeDate(v)); break; }
    case SQL_TYPE_TIME: { ISC_TIME v; std::memcpy(&v, data, sizeof v); field.SetAsTime(DecodeTime(v)); break; }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, data, sizeof v);
        field.SetAsDateTime(QDateTime(DecodeDate(v.timestamp_date), DecodeTime(v.timestamp_time)));
        break;
    }
    case SQL_BOOLEAN: field.SetAsBoolean(*data != 0); break;
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, data, sizeof id);
        const QByteArray bytes = ReadBlob(FDatabase->Handle(), FTransaction->Handle(), id);
        // Subtype 1 is the engine's text blob, decoded in the column's character set; every other
        // subtype is handed on as bytes.
        if (field.SQLSubType() == 1)
            field.SetAsString(DecodeText(bytes.constData(), int(bytes.size()), field.CharSet()));
        else
            field.SetAsBytes(bytes);
        break;
    }
    default:
        // Types not handled above look the same as NULL.
        field.Clear();
        break;
    }
}

// Asks the engine once per execution and keeps the answer, so that callers who never want the
// count save the call. Without a prepared statement the last known number is returned.
qint64 TIBSQL::RowsAffected() const
{
    if (!FRowsAffectedAsked && FImpl && FImpl->Statement) {
        FRowsAffected = Call([&](Status &st) { return qint64(FImpl->Statement->getAffectedRecords(&st)); });
        FRowsAffectedAsked = true;
    }
    return FRowsAffected;
}

// Closes the cursor only; the prepared statement, its parameters and the decoded fields remain for
// another ExecQuery.
void TIBSQL::Close()
{
    FEof = true;
    if (!FCursorOpen)
        return;
    // Cleared before the engine is called, so a close that fails is not tried a second time.
    FCursorOpen = false;
    if (FImpl && FImpl->Cursor) {
        Ref<Firebird::IResultSet> cursor = std::move(FImpl->Cursor);
        Call([&](Status &st) { cursor->close(&st); });
        cursor.release(); // close released it
    }
}

// Returns the object to the unprepared state. Errors from closing the cursor are swallowed, since
// this also runs in the destructor. References handed out by Param, Field and their by-name
// versions become invalid here.
void TIBSQL::FreeHandle()
{
    if (FCursorOpen) {
        try {
            Close();
        } catch (const Exception &) {
            // The statement is dropped below in any case.
        }
    }
    FImpl.reset();
    FParams.clear();
    FParamSlots.clear();
    FFields.clear();
    FPending.clear();
}

void TIBSQL::DatabaseDestroyed(TIBDatabase *database)
{
    if (database != FDatabase)
        return;
    FreeHandle();
    // The pointer is dropped without unregistering, so that the destructor does not call into a
    // database that no longer exists.
    FDatabase = nullptr;
}

void TIBSQL::TransactionDestroyed(TIBTransaction *transaction)
{
    if (transaction == FTransaction) {
        // Closing the cursor is enough; the prepared statement can run again once another
        // transaction is set.
        Close();
        FTransaction = nullptr;
    }
}

// Counts distinct parameters, not markers: X, X, Y makes 2. Param uses the same numbering.
int TIBSQL::ParamCount()
{
    Prepare();
    return int(FParams.size());
}

TIBXSQLVAR &TIBSQL::Param(int index)
{
    Prepare();
    if (index < 0 || index >= FParams.size())
        throw EIBClientError(QStringLiteral("Parameter %1 gibt es nicht.").arg(index));
    return FParams[index];
}

TIBXSQLVAR &TIBSQL::ParamByName(const QString &name)
{
    Prepare();
    // Only the name asked for is put in upper case; the parameter's own name is compared as
    // stored.
    const QString key = name.toUpper();
    for (TIBXSQLVAR &p : FParams) {
        if (p.Name() == key)
            return p;
    }
    throw EIBClientError(QStringLiteral("Parameter \"%1\" gibt es nicht.").arg(name));
}

int TIBSQL::FieldCount()
{
    Prepare();
    return int(FFields.size());
}

TIBXSQLVAR &TIBSQL::Field(int index)
{
    Prepare();
    if (index < 0 || index >= FFields.size())
        throw EIBClientError(QStringLiteral("Feld %1 gibt es nicht.").arg(index));
    return DecodedField(index);
}

// Ignores case and returns the first match, so of two columns with the same alias the second can
// be reached only by index. Returns -1 for an unknown name, where FieldByName raises an error.
int TIBSQL::FieldIndex(const QString &name)
{
    Prepare();
    for (int i = 0; i < FFields.size(); ++i) {
        if (FFields[i].Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TIBXSQLVAR &TIBSQL::FieldByName(const QString &name)
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EIBClientError(QStringLiteral("Feld \"%1\" nicht gefunden.").arg(name));
    return DecodedField(index);
}
