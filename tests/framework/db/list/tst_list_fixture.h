#pragma once
// Shared by the list tests: a small client database in a fresh embedded
// Firebird file (two clients' cost centres, wage types that refer to them,
// movement rows that refer to wage types, people, templates), a connection
// with a write transaction, and query-dialog components over its tables
// with owner stubs for the record events.

#include "framework/db/list/tformquerydialog.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tqoribquerydialog.h"
#include "framework/db/database/qoributils.h"
#include "framework/forms/tbasisform.h"
#include "platform/ibx/tibupdatesql.h"
#include "platform/vcl/tfield.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <memory>

namespace ListTest {

inline std::string Str(const QString &text)
{
    return text.toStdString();
}

inline void Key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Typed characters, also those outside ASCII.
inline void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        Key(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

inline QString ClientDatabase()
{
    const QString path = DbTest::NewDatabaseFile();
    DbTest::Session s(path);
    for (const char *ddl : {
             "create generator NEXTID",
             "create table KST (ID bigint not null primary key, MANDANTID bigint not null, "
             "KOSTENSTELLE varchar(10), BEZEICHNUNG varchar(20))",
             "create table LOHNART (ID bigint not null primary key, MANDANTID bigint not null, "
             "LOHNART varchar(10), BEZEICHNUNG varchar(30), FAKTOR numeric(15,2), GEAENDERT timestamp, "
             "KOSTENSTELLE bigint references KST (ID))",
             "create table BEWDAT (ID bigint not null primary key, LOHNART bigint references LOHNART (ID))",
             "create table PERSON (ID bigint not null primary key, NAME varchar(30), VORNAME varchar(30), "
             "N varchar(30), AKTIV smallint)",
             "create table VORLAGEN (ID bigint not null primary key, BEZEICHNUNG varchar(30), "
             "VORLAGE_TEXT varchar(500))",
         })
        s.Exec(QString::fromLatin1(ddl));
    s.tr.Commit();
    s.tr.StartTransaction();
    for (const char *row : {
             "set generator NEXTID to 1000",
             "insert into KST values (1, 1, '100', 'Verwaltung A')",
             "insert into KST values (2, 2, '100', 'Verwaltung B')",
             "insert into LOHNART values (11, 1, '1000', 'Gehalt', 1.5, '2026-01-02 10:00:00', 1)",
             "insert into LOHNART values (12, 1, '2000', 'Prämie €', null, null, null)",
             "insert into BEWDAT values (21, 12)",
             "insert into PERSON values (31, 'Abel', 'Zora', 'abel', 1)",
             "insert into PERSON values (32, 'Müller', 'Anna', 'müller', 0)",
             "insert into PERSON values (33, 'Zander', 'Bert', 'zander', 1)",
         })
        s.Exec(QString::fromUtf8(row));
    s.tr.Commit();
    return path;
}

// The owner of a query dialog: the form that maintains the rows. Its
// record events count their calls and may open the form itself over the
// list, as the master-data dialogs do.
class TOwnerForm : public TBasisForm
{
public:
    TOwnerForm() { resize(300, 200); }
};

// A connection, its transaction (not started: Execute starts it) and a
// query-dialog component over one table, writable through update SQL.
struct TListData
{
    explicit TListData(const QString &path = ClientDatabase())
    {
        db.SetDatabaseName(path);
        db.SetParams(DbTest::ConnectParams());
        SetWriteTransactionParams(tr);
        tr.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&tr);
        db.Open();
        query = new TQORIBQueryDialog(&owner);
        query->SetDatabase(&db);
        query->SetTransaction(&tr);
        query->SetUpdateObject(&update);
    }

    // Table with Columns, written back by ID.
    void Table(const QString &table, const QStringList &columns)
    {
        query->SetTableName(table);
        QStringList params;
        QStringList sets;
        for (const QString &c : columns) {
            params << QLatin1Char(':') + c;
            sets << c + QStringLiteral(" = :") + c;
        }
        update.SetInsertSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(table, columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        update.SetModifySQL(QStringLiteral("update %1 set %2 where ID = :OLD_ID").arg(table, sets.join(QStringLiteral(", "))));
        update.SetDeleteSQL(QStringLiteral("delete from %1 where ID = :OLD_ID").arg(table));
    }

    qint64 Count(const QString &table, const QString &where = QStringLiteral("1 = 1"))
    {
        return DbTest::Value(db.DatabaseName(),
                             QStringLiteral("select count(*) from %1 where %2").arg(table, where));
    }

    TDSListFrame *Frame() const { return query->ListWindow()->dsList; }

    TIBDatabase db;
    TIBTransaction tr;
    TIBUpdateSQL update;
    TOwnerForm owner;
    TQORIBQueryDialog *query;
};

} // namespace ListTest
