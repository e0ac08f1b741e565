/*
 * Adds a counted record number to the IBX query. InternalOpen opens the cursor and then, if asked
 * to, runs the text from CountText through CountRecords; RecordCount serves that number until
 * DoAfterScroll sees the end, from where the inherited count takes over. Posts and deletes adjust
 * the number after the inherited call has succeeded, and DoAfterOpen resets the end mark for the
 * new open.
 */
#include "framework/db/query/tqorcustomibquery.h"

#include "framework/db/query/qoribquery.h"
#include "framework/db/query/tqorintegerfield.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/query/tqorsmallintfield.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/exception.h"

namespace {

// Firebird 2.0 and later count over a derived table.
constexpr int FirstServerTypeWithDerivedTables = 3;

} // namespace

TqorCustomIBQuery::TqorCustomIBQuery(QObject *owner)
    : TIBQuery(owner)
{
}

int TqorCustomIBQuery::RecordCount() const
{
    if (FEndReached || !FAskRecordCount)
        return TIBQuery::RecordCount();
    return FCountedRecords;
}

bool TqorCustomIBQuery::IsSequenced() const
{
    return TIBQuery::IsSequenced() || FAskRecordCount;
}

QString TqorCustomIBQuery::CountText()
{
    // The handler's text wins, then the derived table form on a server that is new enough, and
    // last the text of MakeCountSQL.
    QString text;
    if (OnAskRecordCount)
        OnAskRecordCount(this, text);
    if (!text.isEmpty())
        return text;
    auto *db = qobject_cast<TQORIbDb *>(Database());
    if (db && GetServerTypeByName(db->GetServerVersion()) >= FirstServerTypeWithDerivedTables) {
        // The bracket closes on a line of its own: a "--" comment at the end
        // of the query would otherwise swallow it.
        return QStringLiteral("Select Count(*) from (") + SQL() + QStringLiteral("\n)");
    }
    return MakeCountSQL(SQL());
}

int TqorCustomIBQuery::CountRecords()
{
    TIBTransaction *transaction = Transaction();
    if (!transaction || !transaction->InTransaction())
        return 0;
    TIBSQL count;
    count.SetDatabase(Database());
    count.SetTransaction(transaction);
    count.SetSQL(CountText());
    if (count.SQL().isEmpty())
        return 0;
    for (int i = 0; i < count.ParamCount(); ++i) {
        TIBXSQLVAR &param = count.Param(i);
        // Values are matched by name, so a parameter in a handler's count text has to carry the
        // name it has in the query.
        param.SetAsVariant(ParamByName(param.Name()).AsVariant());
    }
    count.ExecQuery();
    const int result = count.Field(0).AsInteger();
    count.Close();
    return result;
}

std::unique_ptr<TField> TqorCustomIBQuery::CreateField(const TFieldDef &def)
{
    if (def.DataType == ftSmallint)
        return std::make_unique<TqorSmallIntField>();
    if (def.DataType == ftInteger)
        return std::make_unique<TqorIntegerField>();
    return TIBQuery::CreateField(def);
}

void TqorCustomIBQuery::InternalOpen()
{
    TIBQuery::InternalOpen();
    FCountedRecords = 0;
    if (FAskRecordCount && !FFetchAllOnOpen) {
        try {
            FCountedRecords = CountRecords();
        } catch (const Exception &) {
            // The cursor is already open at this point; closing it keeps a refused count from
            // leaving an open cursor behind a failed open.
            TIBQuery::InternalClose();
            throw;
        }
    }
}

void TqorCustomIBQuery::InternalClose()
{
    TIBQuery::InternalClose();
    FCountedRecords = 0;
}

void TqorCustomIBQuery::InternalPost()
{
    // The state is read before the inherited post and the number raised last, so a post that
    // WithinPost fails is not counted.
    const bool inserting = State() == dsInsert;
    TIBQuery::InternalPost();
    if (WithinPost)
        WithinPost();
    if (inserting && FAskRecordCount)
        ++FCountedRecords;
}

void TqorCustomIBQuery::InternalDelete()
{
    TIBQuery::InternalDelete();
    if (FAskRecordCount)
        --FCountedRecords;
}

void TqorCustomIBQuery::DoAfterOpen()
{
    TIBQuery::DoAfterOpen();
    FEndReached = false;
    if (FFetchAllOnOpen)
        FetchAll();
}

void TqorCustomIBQuery::DoAfterScroll()
{
    TIBQuery::DoAfterScroll();
    if (Eof())
        FEndReached = true;
}
