#include "platform/ibx/tibcustomdataset.h"

#include "platform/ibx/eiberror.h"
#include "platform/ibx/fbapi.h"
#include "platform/ibx/insertrowblock.h"
#include "platform/ibx/sqlparams.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibrowdecoder.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tsavemark.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/fieldformat.h"
#include "platform/vcl/tfield.h"

#include <QHash>
#include <QRegularExpression>

namespace {

constexpr int CharSetUnicodeFss = 3;
constexpr int CharSetUtf8 = 4;

TFieldDef ColumnDef(const TIBXSQLVAR &column)
{
    TFieldDef def;
    def.Name = column.Name();
    def.Required = !column.Nullable();
    const int scale = column.SQLScale();
    switch (column.SQLType()) {
    case SQL_SHORT:
        def.DataType = scale < 0 ? ftBCD : ftSmallint;
        break;
    case SQL_LONG:
        def.DataType = scale < 0 ? ftBCD : ftInteger;
        break;
    case SQL_INT64:
        def.DataType = scale < 0 ? ftBCD : ftLargeint;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        def.DataType = ftFloat;
        break;
    case SQL_TEXT:
    case SQL_VARYING: {
        def.DataType = ftString;
        const int bytesPerChar = column.CharSet() == CharSetUtf8 ? 4 : column.CharSet() == CharSetUnicodeFss ? 3 : 1;
        def.Size = column.Size() / bytesPerChar;
        break;
    }
    case SQL_TYPE_DATE:
        def.DataType = ftDate;
        break;
    case SQL_TYPE_TIME:
        def.DataType = ftTime;
        break;
    case SQL_TIMESTAMP:
        def.DataType = ftDateTime;
        break;
    case SQL_BLOB:
        def.DataType = column.SQLSubType() == 1 ? ftMemo : ftUnknown;
        break;
    default:
        def.DataType = ftUnknown;
        break;
    }
    if (def.DataType == ftBCD)
        def.Size = -scale;
    return def;
}

void ToParam(TIBXSQLVAR &param, const TField *field, const TFieldValue &value)
{
    if (value.IsNull()) {
        param.Clear();
        return;
    }
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        param.SetAsInt64(value.Int);
        break;
    case ftBCD:
        param.SetAsNumeric(TNumeric{value.Int, field->Size()});
        break;
    case ftFloat:
        param.SetAsDouble(value.Float);
        break;
    case ftDate:
        param.SetAsDate(QDate::fromJulianDay(value.Int));
        break;
    case ftTime:
        param.SetAsTime(QTime::fromMSecsSinceStartOfDay(int(value.Int)));
        break;
    case ftDateTime:
        param.SetAsDateTime(FieldFormat::StampToDateTime(value.Int));
        break;
    default:
        param.SetAsString(value.Text);
        break;
    }
}

bool IsTextParam(const TIBXSQLVAR &param)
{
    return param.SQLType() == SQL_TEXT || param.SQLType() == SQL_VARYING || param.SQLType() == SQL_BLOB;
}

// Text that the 8-bit code page cannot hold is refused before it is written.
void CheckEncodable(const TIBXSQLVAR &param, const TField *field, const TFieldValue &value)
{
    if (value.Kind != TFieldValue::vkText || !IsTextParam(param) || param.CharSet() == CharSetUtf8
        || param.CharSet() == CharSetUnicodeFss || Ansi::CanEncode(value.Text))
        return;
    for (QChar ch : value.Text) {
        if (!Ansi::CanEncode(QString(ch)))
            throw EDatabaseError(QStringLiteral("Das Feld \"%1\" enthält das Zeichen \"%2\", das in der Datenbank nicht "
                                                "gespeichert werden kann.")
                                     .arg(field->DisplayName(), QString(ch)));
    }
}

// The engine's SQL codes of a statement that cannot be compiled: a syntax
// error or an unknown token, an unknown name or column, a type or a number
// of parameters that does not fit.
bool DoesNotCompile(const EIBInterBaseError &error)
{
    switch (error.SQLCode()) {
    case -104:
    case -204:
    case -206:
    case -804:
        return true;
    default:
        return false;
    }
}

} // namespace

struct TIBCustomDataSet::Impl
{
    std::unique_ptr<TIBSQL> Select;
    std::unique_ptr<TIBSQL> Insert;
    std::unique_ptr<TIBSQL> Modify;
    std::unique_ptr<TIBSQL> Delete;
    std::unique_ptr<TIBSQL> Refresh;
    std::unique_ptr<TIBSQL> Generator;
    std::unique_ptr<TIBSQL> Precision;
    // The insert, its key and its refresh as one statement (see InsertRow).
    std::unique_ptr<TIBSQL> InsertRow;
    TInsertRowBlock InsertRowLayout;
    QString InsertRowSource; // the texts the layout was made of
    // The same for a change of the current record (see ModifyRow).
    std::unique_ptr<TIBSQL> ModifyRow;
    TInsertRowBlock ModifyRowLayout;
    QString ModifyRowSource;
    std::unique_ptr<TIBSQL> Mark;
    std::unique_ptr<TIBSQL> CharSets;
    QHash<int, QString> CharSetNames;
    // Digits of the exact decimal columns looked up, by table and column.
    QHash<QString, int> Precisions;
    std::vector<int> Columns; // select column of each data field
    TIBRowDecoder Decoder;
};

TIBCustomDataSet::TIBCustomDataSet(QObject *owner)
    : TDataSet(owner), FImpl(std::make_unique<Impl>())
{
}

TIBCustomDataSet::~TIBCustomDataSet()
{
    if (Active()) {
        // The owner may be half destroyed by now: no close events.
        BeforeClose = nullptr;
        AfterClose = nullptr;
        try {
            Close();
        } catch (const Exception &) {
            // A destructor cannot report; the statements go with the object.
        }
    }
}

TIBDatabase *TIBCustomDataSet::Database() const
{
    return FDatabase.data();
}

void TIBCustomDataSet::SetDatabase(TIBDatabase *database)
{
    if (database == FDatabase)
        return;
    Close();
    FImpl = std::make_unique<Impl>();
    FDatabase = database;
}

TIBTransaction *TIBCustomDataSet::Transaction() const
{
    if (FTransaction)
        return FTransaction.data();
    return FDatabase ? FDatabase->DefaultTransaction() : nullptr;
}

void TIBCustomDataSet::SetTransaction(TIBTransaction *transaction)
{
    if (transaction == FTransaction)
        return;
    Close();
    FTransaction = transaction;
}

void TIBCustomDataSet::SelectTextChanged()
{
    Close();
    FImpl->Select.reset();
}

TIBSQL &TIBCustomDataSet::Statement(std::unique_ptr<TIBSQL> &slot, const QString &text)
{
    if (!FDatabase)
        throw EIBClientError(QStringLiteral("Der Datenmenge %1 ist keine Datenbank zugeordnet.").arg(objectName()).simplified());
    if (!Transaction())
        throw EIBClientError(QStringLiteral("Der Datenmenge %1 ist keine Transaktion zugeordnet.").arg(objectName()).simplified());
    if (!slot)
        slot = std::make_unique<TIBSQL>();
    slot->SetDatabase(FDatabase);
    slot->SetTransaction(Transaction());
    slot->SetSQL(text);
    return *slot;
}

TIBXSQLVAR &TIBCustomDataSet::ParamByName(const QString &name)
{
    return Statement(FImpl->Select, SelectText()).ParamByName(name);
}

int TIBCustomDataSet::ParamCount()
{
    return Statement(FImpl->Select, SelectText()).ParamCount();
}

bool TIBCustomDataSet::CanModify() const
{
    return !InsertText().trimmed().isEmpty() || !ModifyText().trimmed().isEmpty() || !DeleteText().trimmed().isEmpty();
}

void TIBCustomDataSet::InternalOpen()
{
    if (SelectText().trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("Die Datenmenge %1 hat keine SELECT-Anweisung.").arg(objectName()).simplified());
    TIBSQL &sql = Statement(FImpl->Select, SelectText());
    sql.ExecQuery();
    QList<TFieldDef> defs;
    for (int i = 0; i < sql.FieldCount(); ++i) {
        TFieldDef def = ColumnDef(sql.Field(i));
        if (def.DataType == ftBCD)
            def.Precision = ColumnPrecision(sql.Field(i));
        defs.append(def);
    }
    InitFields(defs);
    FImpl->Columns.clear();
    for (TField *field : DataFields())
        FImpl->Columns.push_back(field->FieldNo() - 1);
    FImpl->Decoder.Bind(sql, DataFields(), FImpl->Columns);
    FEndConnection = connect(Transaction(), &TIBTransaction::Ending, this, [this] { Close(); });
    if (FKeepsRowsWhenLost)
        FLostConnection = connect(Transaction(), &TIBTransaction::Abandoning, this, [this] { LoseAttachment(); });
}

void TIBCustomDataSet::LoseAttachment()
{
    // The rows stay; the transaction that follows, on a new connection,
    // has nothing of this dataset's to end.
    disconnect(FEndConnection);
    disconnect(FLostConnection);
    FAttachmentLost = true;
}

void TIBCustomDataSet::CheckAttached() const
{
    if (FAttachmentLost)
        throw EIBInterBaseError(
            QStringLiteral("Die Verbindung der Datenmenge %1 zur Datenbank ist verloren.").arg(objectName()).simplified(),
            -902, isc_network_error);
}

int TIBCustomDataSet::ColumnPrecision(const TIBXSQLVAR &column)
{
    if (column.Relation().isEmpty() || column.Origin().isEmpty())
        return 0;
    // The statement's description gives the storage of a NUMERIC (64 bits
    // for 15 digits as for 18), the catalogue its declared digits.
    const QString key = column.Relation() + QLatin1Char('.') + column.Origin();
    const auto known = FImpl->Precisions.constFind(key);
    if (known != FImpl->Precisions.constEnd())
        return *known;
    TIBSQL &sql = Statement(FImpl->Precision,
                            QStringLiteral("select F.RDB$FIELD_PRECISION from RDB$RELATION_FIELDS R "
                                           "join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                           "where R.RDB$RELATION_NAME = :RELATION and R.RDB$FIELD_NAME = :FIELD"));
    sql.ParamByName(QStringLiteral("RELATION")).SetAsString(column.Relation());
    sql.ParamByName(QStringLiteral("FIELD")).SetAsString(column.Origin());
    sql.ExecQuery();
    const int digits = sql.Eof() || sql.Field(0).IsNull() ? 0 : sql.Field(0).AsInteger();
    sql.Close();
    FImpl->Precisions.insert(key, digits);
    return digits;
}

void TIBCustomDataSet::InternalClose()
{
    disconnect(FEndConnection);
    disconnect(FLostConnection);
    FAttachmentLost = false;
    if (!FImpl->Select)
        return;
    try {
        FImpl->Select->Close();
    } catch (const Exception &) {
        // A cursor whose connection is gone goes with it: the dataset
        // closes all the same, and its controls hear of it.
    }
}

void TIBCustomDataSet::InternalShowAgain()
{
    FAttachmentLost = true;
}

bool TIBCustomDataSet::InternalFetch(TRecordWriter &row)
{
    // The rows of a lost cursor end with those fetched.
    if (FAttachmentLost)
        return false;
    TIBSQL &sql = *FImpl->Select;
    if (sql.Eof())
        return false;
    FImpl->Decoder.Decode(sql, row);
    sql.Next();
    return true;
}

TField *TIBCustomDataSet::ParamSource(const QString &name, bool oldValues, TFieldValue *value) const
{
    TField *field = FindField(name);
    bool old = oldValues;
    if (!field && name.startsWith(QLatin1String("OLD_"))) {
        field = FindField(name.mid(4));
        old = true;
    }
    if (!field && name.startsWith(QLatin1String("NEW_")))
        field = FindField(name.mid(4));
    if (!field)
        throw EIBClientError(QStringLiteral("Für den Parameter \"%1\" gibt es kein Feld.").arg(name));
    *value = old && !field->Calculated() ? OldFieldValue(field) : field->Value();
    return field;
}

void TIBCustomDataSet::SetParams(TIBSQL &sql, bool oldValues)
{
    const int count = sql.ParamCount();
    for (int i = 0; i < count; ++i) {
        TIBXSQLVAR &param = sql.Param(i);
        TFieldValue value;
        const TField *field = ParamSource(param.Name(), oldValues, &value);
        ToParam(param, field, value);
    }
}

void TIBCustomDataSet::CheckText()
{
    const QString text = State() == dsInsert ? InsertText() : ModifyText();
    if (text.trimmed().isEmpty())
        return;
    TIBSQL &sql = Statement(State() == dsInsert ? FImpl->Insert : FImpl->Modify, text);
    const int count = sql.ParamCount();
    for (int i = 0; i < count; ++i) {
        TFieldValue value;
        const TField *field = ParamSource(sql.Param(i).Name(), false, &value);
        CheckEncodable(sql.Param(i), field, value);
    }
}

bool TIBCustomDataSet::ValuesChanged(const QStringList &except) const
{
    if (State() == dsInsert)
        return true;
    for (const TField *field : DataFields()) {
        if (!except.contains(field->FieldName(), Qt::CaseInsensitive)
            && GetFieldValue(field) != OldFieldValue(field))
            return true;
    }
    return false;
}

QString TIBCustomDataSet::ModifyStatement() const
{
    const QString text = ModifyText();
    if (!FWritesChangedOnly)
        return text;
    static const QRegularExpression statement(QStringLiteral("^\\s*(update\\s+\\S+\\s+set)\\s+(.+?)\\s+(where\\s.+)$"),
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch parts = statement.match(text);
    if (!parts.hasMatch())
        return text;
    QStringList kept;
    bool changed = false;
    for (const QString &assignment : parts.captured(2).split(QLatin1Char(','))) {
        const QString value = assignment.section(QLatin1Char('='), 1).trimmed();
        const TField *field = value.startsWith(QLatin1Char(':')) ? FindField(value.mid(1)) : nullptr;
        if (field && GetFieldValue(field) == OldFieldValue(field))
            continue;
        kept << assignment.trimmed();
        changed = changed || field;
    }
    if (!changed)
        return QString();
    return parts.captured(1) + QLatin1Char(' ') + kept.join(QStringLiteral(", ")) + QLatin1Char(' ')
           + parts.captured(3);
}

void TIBCustomDataSet::InternalPost()
{
    FSaveTransaction = 0;
    FUncertainSave = 0;
    const bool inserting = State() == dsInsert;
    TIBSQL *block = inserting ? InsertRow() : nullptr;
    CheckRequiredFields(block && DrawsKeyOnPost() ? FindField(FGeneratorField.Field) : nullptr);
    if (inserting ? InsertText().trimmed().isEmpty() : ModifyText().trimmed().isEmpty())
        throw EIBClientError(inserting ? QStringLiteral("Zum Einfügen ist keine SQL-Anweisung angegeben.")
                                       : QStringLiteral("Zum Ändern ist keine SQL-Anweisung angegeben."));
    const QString text = inserting ? InsertText() : ModifyStatement();
    // Nothing changed: nothing to write, and nothing to commit.
    if (text.isEmpty())
        return;
    if (!inserting)
        block = ModifyRow(text);
    // From the write on, whatever fails before the commit takes the write
    // back with it: a later commit of the transaction (another record's)
    // must not store it unseen, nor a second post store it twice.
    try {
        if (block) {
            PostInsertRow(*block);
        } else {
            TIBSQL &sql = Statement(inserting ? FImpl->Insert : FImpl->Modify, text);
            SetParams(sql, false);
            sql.ExecQuery();
            const bool gone = !inserting && sql.RowsAffected() == 0;
            sql.Close();
            if (gone)
                throw EIBClientError(QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht."));
            WriteMarkApart();
            if (!RefreshText().trimmed().isEmpty())
                RefreshCurrent();
        }
    } catch (const Exception &) {
        UndoWork();
        throw;
    }
    CommitWork();
}

TIBSQL *TIBCustomDataSet::ModifyRow(const QString &text)
{
    // The mark goes with the change and the reading back of the record, in
    // the one statement.
    if (!FSaveMark || RefreshText().trimmed().isEmpty())
        return nullptr;
    const QString source = text + QChar(0) + RefreshText();
    if (source != FImpl->ModifyRowSource) {
        FImpl->ModifyRow.reset();
        TIBSQL &modify = Statement(FImpl->Modify, text);
        TIBSQL &refresh = Statement(FImpl->Refresh, RefreshText());
        FImpl->ModifyRowLayout =
            InsertRowBlock(modify, refresh, {}, [this](int id) { return CharSetName(id); }, FSaveMark->WriteStatement());
        FImpl->ModifyRowSource = source;
    }
    if (FImpl->ModifyRowLayout.Text.isEmpty())
        return nullptr;
    if (!FImpl->ModifyRow) {
        FImpl->ModifyRow = std::make_unique<TIBSQL>();
        FImpl->ModifyRow->SetParamCheck(false);
    }
    return &Statement(FImpl->ModifyRow, FImpl->ModifyRowLayout.Text);
}

void TIBCustomDataSet::WriteMarkApart()
{
    if (!FSaveMark)
        return;
    TIBSQL &sql = Statement(FImpl->Mark, QStringLiteral("EXECUTE BLOCK RETURNS (\"ROW$TRANSACTION\" BIGINT) AS BEGIN "
                                                        "%1; \"ROW$TRANSACTION\" = CURRENT_TRANSACTION; SUSPEND; END")
                                             .arg(FSaveMark->WriteStatement()));
    sql.ExecQuery();
    FSaveTransaction = sql.Field(0).AsInt64();
    sql.Close();
}

void TIBCustomDataSet::InternalDelete()
{
    CheckAttached();
    if (DeleteText().trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("Zum Löschen ist keine SQL-Anweisung angegeben."));
    TIBSQL &sql = Statement(FImpl->Delete, DeleteText());
    SetParams(sql, true);
    sql.ExecQuery();
    sql.Close();
    CommitWork();
}

void TIBCustomDataSet::CommitWork()
{
    if (!FAutoCommit)
        return;
    try {
        Transaction()->CommitRetaining();
    } catch (const Exception &) {
        // The commit may have gone through with only its answer lost.
        FUncertainSave = FSaveTransaction;
        const TField *key = FGeneratorField.IsSet() ? FindField(FGeneratorField.Field) : nullptr;
        FUncertainKey = key ? GetFieldValue(key) : TFieldValue();
        UndoWork();
        throw;
    }
}

qint64 TIBCustomDataSet::UncertainSave() const
{
    if (FUncertainSave == 0 || !Editing())
        return 0;
    const TField *key = FGeneratorField.IsSet() ? FindField(FGeneratorField.Field) : nullptr;
    return !key || GetFieldValue(key) == FUncertainKey ? FUncertainSave : 0;
}

void TIBCustomDataSet::UndoWork()
{
    // The record is written again when it is posted again.
    if (!FAutoCommit || !Transaction()->InTransaction())
        return;
    try {
        Transaction()->RollbackRetaining();
    } catch (const Exception &) {
        // The connection is gone (the write failed for that reason), and the
        // server discards the work of a connection it lost.
    }
}

void TIBCustomDataSet::RefreshCurrent()
{
    TIBSQL &sql = Statement(FImpl->Refresh, RefreshText());
    SetParams(sql, false);
    sql.ExecQuery();
    if (!sql.Eof()) {
        for (TField *field : DataFields()) {
            const int column = sql.FieldIndex(field->FieldName());
            if (column >= 0)
                StoreValue(field, TIBRowDecoder::Converted(sql.Field(column), field));
        }
    }
    sql.Close();
}

void TIBCustomDataSet::InternalRefresh()
{
    CheckAttached();
    if (!RefreshText().trimmed().isEmpty()) {
        if (!IsEmpty())
            RefreshCurrent();
        return;
    }
    TIBSQL &sql = *FImpl->Select;
    sql.Close();
    sql.ExecQuery();
    ReloadRows();
}

QString TIBCustomDataSet::GeneratorName(const QString &generator) const
{
    QString name = generator.trimmed();
    if (!name.startsWith(QLatin1Char('"'))) {
        name = Ansi::UpperCase(name);
        if (FDatabase && FDatabase->SQLDialect() >= 3)
            name = QuotedIdentifier(name);
    }
    return name;
}

qint64 TIBCustomDataSet::GenID(const QString &generator, int increment)
{
    CheckAttached();
    const QString name = GeneratorName(generator);
    TIBSQL &sql = Statement(FImpl->Generator,
                            QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(name).arg(increment));
    sql.ExecQuery();
    const qint64 value = sql.Field(0).AsInt64();
    sql.Close();
    if (increment > 0)
        FDatabase->KeyDrawn(name, value);
    return value;
}

void TIBCustomDataSet::ApplyGenerator()
{
    TField *field = FindField(FGeneratorField.Field);
    if (!field)
        throw EIBClientError(QStringLiteral("Das Schlüsselfeld \"%1\" gibt es nicht.").arg(FGeneratorField.Field));
    if (!field->IsNull())
        return;
    StoreValue(field, TFieldValue::FromInt(GenID(FGeneratorField.Generator, FGeneratorField.IncrementBy)));
    DataEvent(deFieldChange, field);
}

void TIBCustomDataSet::DoBeforeInsert()
{
    // The engine's open cursor would hand out a row that this transaction
    // inserts before the fetching ended a second time: fetch the rest first.
    FetchAll();
    TDataSet::DoBeforeInsert();
}

void TIBCustomDataSet::DoOnNewRecord()
{
    if (FGeneratorField.IsSet() && FGeneratorField.ApplyEvent == TIBGeneratorField::gaeOnNewRecord)
        ApplyGenerator();
    TDataSet::DoOnNewRecord();
}

void TIBCustomDataSet::DoBeforePost()
{
    // Before the handlers' checks, which may read: nothing of a post goes
    // without the server.
    CheckAttached();
    TDataSet::DoBeforePost();
    if (FGeneratorField.IsSet() && FGeneratorField.ApplyEvent == TIBGeneratorField::gaeOnPostRecord
        && State() == dsInsert && !InsertRow())
        ApplyGenerator();
    // Refused here, not in the write step, so that no post-error handler
    // turns the message into a silent abort.
    CheckText();
}

bool TIBCustomDataSet::DrawsKeyOnPost() const
{
    return FGeneratorField.IsSet() && FGeneratorField.ApplyEvent == TIBGeneratorField::gaeOnPostRecord;
}

TIBSQL *TIBCustomDataSet::InsertRow()
{
    // Over a network each statement is a wait for the server's answer: the
    // key, the insert and the reading back of what the server made of the
    // row go as one.
    if (InsertText().trimmed().isEmpty() || RefreshText().trimmed().isEmpty()
        || (DrawsKeyOnPost() && !FindField(FGeneratorField.Field)))
        return nullptr;
    const QString source = InsertText() + QChar(0) + RefreshText() + QChar(0)
                           + (FSaveMark ? FSaveMark->WriteStatement() : QString());
    if (source != FImpl->InsertRowSource) {
        FImpl->InsertRow.reset();
        TIBSQL &insert = Statement(FImpl->Insert, InsertText());
        TIBSQL &refresh = Statement(FImpl->Refresh, RefreshText());
        TInsertRowKey key;
        if (DrawsKeyOnPost()) {
            key.Param = Ansi::UpperCase(FGeneratorField.Field);
            key.Generator = GeneratorName(FGeneratorField.Generator);
            key.IncrementBy = FGeneratorField.IncrementBy;
        }
        FImpl->InsertRowLayout = InsertRowBlock(insert, refresh, key, [this](int id) { return CharSetName(id); },
                                                FSaveMark ? FSaveMark->WriteStatement() : QString());
        FImpl->InsertRowSource = source;
    }
    if (FImpl->InsertRowLayout.Text.isEmpty())
        return nullptr;
    if (!FImpl->InsertRow) {
        FImpl->InsertRow = std::make_unique<TIBSQL>();
        FImpl->InsertRow->SetParamCheck(false);
    }
    TIBSQL &block = Statement(FImpl->InsertRow, FImpl->InsertRowLayout.Text);
    // A block the engine does not take (statements that work on their own
    // but not inside it) must not keep a row from being saved: the
    // statements then go one by one, as they did before there was a block.
    // Any other failure (the server gone) is the post's.
    try {
        block.Prepare();
    } catch (const EIBInterBaseError &e) {
        if (!DoesNotCompile(e))
            throw;
        qWarning("the one-statement insert of %s does not prepare, its statements go one by one: %s",
                 qUtf8Printable(objectName()), qUtf8Printable(e.Message()));
        FImpl->InsertRowLayout = {};
        FImpl->InsertRow.reset();
        return nullptr;
    }
    return &block;
}

QString TIBCustomDataSet::CharSetName(int id)
{
    const auto known = FImpl->CharSetNames.constFind(id);
    if (known != FImpl->CharSetNames.constEnd())
        return *known;
    TIBSQL &sql = Statement(FImpl->CharSets, QStringLiteral("select RDB$CHARACTER_SET_NAME from RDB$CHARACTER_SETS "
                                                            "where RDB$CHARACTER_SET_ID = :ID"));
    sql.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    sql.ExecQuery();
    const QString name = sql.Eof() ? QString() : sql.Field(0).AsString().trimmed();
    sql.Close();
    FImpl->CharSetNames.insert(id, name);
    return name;
}

void TIBCustomDataSet::PostInsertRow(TIBSQL &block)
{
    const TInsertRowBlock &layout =
        &block == FImpl->ModifyRow.get() ? FImpl->ModifyRowLayout : FImpl->InsertRowLayout;
    for (int i = 0; i < layout.Params.size(); ++i) {
        TFieldValue value;
        const TField *field = ParamSource(layout.Params.at(i), false, &value);
        ToParam(block.Param(i), field, value);
    }
    block.ExecQuery();
    if (layout.TransactionColumn >= 0)
        FSaveTransaction = block.Field(layout.TransactionColumn).AsInt64();
    if (!block.Field(TInsertRowBlock::KeyColumn).IsNull()) {
        const qint64 key = block.Field(TInsertRowBlock::KeyColumn).AsInt64();
        StoreValue(FindField(FGeneratorField.Field), TFieldValue::FromInt(key));
        if (FGeneratorField.IncrementBy > 0)
            FDatabase->KeyDrawn(GeneratorName(FGeneratorField.Generator), key);
    }
    const bool found = block.Field(TInsertRowBlock::FoundColumn).AsInteger() == 1;
    if (!found && State() != dsInsert) {
        block.Close();
        throw EIBClientError(QStringLiteral("Der Datensatz ist nicht mehr vorhanden, er wurde inzwischen gelöscht."));
    }
    if (found) {
        TIBSQL &refresh = *FImpl->Refresh;
        for (TField *field : DataFields()) {
            const int column = refresh.FieldIndex(field->FieldName());
            if (column >= 0)
                StoreValue(field, TIBRowDecoder::Converted(block.Field(TInsertRowBlock::FirstRowColumn + column), field));
        }
    }
    block.Close();
}
