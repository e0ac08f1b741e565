#pragma once
// A table of people with text, amount, date and time stamp columns in a
// fresh embedded database, a query over it and a data source, shared by the
// grid tests.

#include "platform/ibx/tibquery.h"
#include "platform/vcl/tdatasource.h"
#include "platform/vcl/tfield.h"
#include "tests/support/testdatabase.h"

#include <QDateTime>
#include <QHeaderView>
#include <QList>
#include <QTest>

namespace GridTest {

struct TPerson
{
    int id;
    const char *name;
    double betrag;
    QDate datum;
    QDateTime zeit; // invalid: NULL
};

inline QList<TPerson> People()
{
    const QDate day(2020, 2, 1);
    return {
        {1, "Abc Meier", 12.5, QDate(2019, 12, 31), QDateTime(day, QTime(10, 0, 0, 0))},
        {2, "xABCx", 5, QDate(2020, 1, 1), QDateTime(day, QTime(10, 0, 0, 500))},
        {3, "Müller", 100, QDate(2020, 6, 15), QDateTime(day, QTime(10, 0, 1, 0))},
        {4, "abc", 7, QDate(2021, 1, 1), QDateTime()},
        {5, "Zander", -3, QDate(2017, 3, 3), QDateTime(day, QTime(9, 59, 59, 600))},
        {6, " abc", 0, QDate(2018, 5, 5), QDateTime(QDate(2021, 2, 1), QTime(10, 0, 0))},
    };
}

// A database with table P holding People().
inline QString PeopleDatabase()
{
    const QString path = DbTest::NewDatabaseFile();
    DbTest::Session s(path);
    s.Exec(QStringLiteral("CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                          "BETRAG NUMERIC(15,2), DATUM DATE, ZEIT TIMESTAMP)"));
    s.tr.CommitRetaining();
    for (const TPerson &p : People()) {
        s.sql.Close();
        s.sql.SetSQL(QStringLiteral("INSERT INTO P VALUES (:ID, :NAME, :BETRAG, :DATUM, :ZEIT)"));
        s.sql.ParamByName(QStringLiteral("ID")).SetAsInteger(p.id);
        s.sql.ParamByName(QStringLiteral("NAME")).SetAsString(QString::fromUtf8(p.name));
        s.sql.ParamByName(QStringLiteral("BETRAG")).SetAsDouble(p.betrag);
        s.sql.ParamByName(QStringLiteral("DATUM")).SetAsDate(p.datum);
        if (p.zeit.isValid())
            s.sql.ParamByName(QStringLiteral("ZEIT")).SetAsDateTime(p.zeit);
        else
            s.sql.ParamByName(QStringLiteral("ZEIT")).Clear();
        s.sql.ExecQuery();
    }
    s.tr.Commit();
    return path;
}

// A connection, its transaction, a query over P (writable through an
// update object) and a data source, not open yet.
struct TPeopleData
{
    explicit TPeopleData(const QString &path = PeopleDatabase())
    {
        db.SetDatabaseName(path);
        db.SetParams(DbTest::ConnectParams());
        db.SetDefaultTransaction(&tr);
        db.Open();
        tr.StartTransaction();
        update.SetInsertSQL(QStringLiteral(
            "INSERT INTO P (ID, NAME, BETRAG, DATUM, ZEIT) VALUES (:ID, :NAME, :BETRAG, :DATUM, :ZEIT)"));
        update.SetModifySQL(QStringLiteral("UPDATE P SET NAME = :NAME WHERE ID = :OLD_ID"));
        update.SetDeleteSQL(QStringLiteral("DELETE FROM P WHERE ID = :OLD_ID"));
        query.SetDatabase(&db);
        query.SetUpdateObject(&update);
        query.SetSQL(QStringLiteral("select ID, NAME, BETRAG, DATUM, ZEIT from P order by ID"));
        source.SetDataSet(&query);
    }

    // The IDs of the rows the dataset shows, in order; the cursor goes back
    // to the first row.
    QList<int> Ids()
    {
        QList<int> ids;
        query.First();
        while (!query.Eof()) {
            ids << query.FieldByName(QStringLiteral("ID"))->AsInteger();
            query.Next();
        }
        query.First();
        return ids;
    }

    TIBDatabase db;
    TIBTransaction tr;
    TIBUpdateSQL update;
    TIBQuery query;
    TDataSource source;
};

// The centre of a column's title (above the filter cell) or of its filter
// cell, in the header's viewport.
inline QPoint TitlePoint(QHeaderView *header, int section, int filterRowHeight, bool filterCell)
{
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    const int y = filterCell ? header->height() - filterRowHeight / 2 : (header->height() - filterRowHeight) / 2;
    return QPoint(x, y);
}

} // namespace GridTest
