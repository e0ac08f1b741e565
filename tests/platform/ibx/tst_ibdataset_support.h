#pragma once
// A fresh database with the table the dataset tests work on: keys from
// generator NEXTID, a client column for the parameter, and one column of
// every kind the program uses.

#include "tests/support/testdatabase.h"

struct IbFixture : DbTest::Session
{
    IbFixture() : DbTest::Session(DbTest::NewDatabaseFile())
    {
        Exec(QStringLiteral("CREATE GENERATOR NEXTID"));
        Exec(QStringLiteral("SET GENERATOR NEXTID TO 10000"));
        Exec(QStringLiteral("CREATE TABLE PERSON (ID BIGINT NOT NULL PRIMARY KEY, MANDANTID BIGINT NOT NULL, "
                            "NAME VARCHAR(40), BETRAG NUMERIC(15,2), MENGE SMALLINT, ANZAHL INTEGER, "
                            "DATUM DATE, ZEIT TIME, GEAENDERT TIMESTAMP, FAKTOR DOUBLE PRECISION, "
                            "NOTIZ BLOB SUB_TYPE TEXT, KENNUNG CHAR(4), "
                            "CONSTRAINT CHK_MENGE CHECK (MENGE IS NULL OR MENGE >= 0))"));
        tr.CommitRetaining();
        for (int i = 1; i <= 5; ++i)
            Exec(QStringLiteral("INSERT INTO PERSON (ID, MANDANTID, NAME, BETRAG) VALUES (%1, %2, 'Person %1', %1.25)")
                     .arg(i)
                     .arg(i <= 3 ? 1 : 2));
        tr.CommitRetaining();
        sql.Close();
    }

    QString Text(const QString &query)
    {
        Exec(query);
        const QString value = sql.Field(0).AsString();
        sql.Close();
        return value;
    }
};
