// The structure of a new client database: domains, generators, exceptions,
// tables with their columns and keys, views and their triggers; and what a
// later update does to an existing database.

#include "tests/app/start/tst_schema_database.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

using SchemaTest::Rows;

// Compares the catalogue of a new client database with literal lists, and then checks what opening
// an older database changes in it. Domains, Columns and Keys turn system table rows into text that
// the tests match against ExpectedDomains, Tables, Views and ExpectedKeys; where a query gives no
// order, Sorted is applied to both sides. The two update tests first turn their private copy back
// to an older state and commit, then let Connect open the file through the data module, and read
// the returned update log before they look at the database again. A change to the schema has to be
// made in these lists too.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// A domain in the words of its definition, from the system tables.
QStringList Domains(DbTest::Session &session)
{
    QStringList domains;
    // Names starting with RDB$ are left out: the engine creates such domains itself for columns
    // declared with a plain type. Collation numbers are unique only within a character set, so the
    // join needs both numbers. It is a left join because numeric and date domains have no
    // collation and would otherwise be lost.
    session.Exec(QStringLiteral(
        "select trim(F.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_PRECISION,"
        " F.RDB$FIELD_SCALE, F.RDB$CHARACTER_LENGTH, coalesce(F.RDB$NULL_FLAG, 0),"
        " cast(F.RDB$DEFAULT_SOURCE as varchar(200)), cast(F.RDB$VALIDATION_SOURCE as varchar(200)),"
        " trim(C.RDB$COLLATION_NAME)"
        " from RDB$FIELDS F left join RDB$COLLATIONS C on C.RDB$COLLATION_ID = F.RDB$COLLATION_ID"
        " and C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID"
        " where coalesce(F.RDB$SYSTEM_FLAG, 0) = 0 and F.RDB$FIELD_NAME not starting with 'RDB$'"));
    while (!session.sql.Eof()) {
        TIBSQL &q = session.sql;
        // The engine's code for the field type. The map below names the codes in use; another one
        // comes out as "type n" and so fails the comparison visibly.
        const int type = q.Field(1).AsInteger();
        const int subType = q.Field(2).IsNull() ? 0 : q.Field(2).AsInteger();
        QString text;
        // NUMERIC is stored as a scaled integer with a sub type other than 0, and its scale is
        // kept negative: type 16, precision 15 and scale -2 give NUMERIC(15,2). Without this case
        // it would read BIGINT.
        if (subType != 0 && (type == 7 || type == 8 || type == 16))
            text = QStringLiteral("NUMERIC(%1,%2)").arg(q.Field(3).AsInteger()).arg(-q.Field(4).AsInteger());
        else if (type == 37)
            text = QStringLiteral("VARCHAR(%1)").arg(q.Field(5).AsInteger());
        else
            text = QMap<int, QString>{{7, QStringLiteral("SMALLINT")}, {8, QStringLiteral("INTEGER")},
                                      {16, QStringLiteral("BIGINT")}, {12, QStringLiteral("DATE")},
                                      {13, QStringLiteral("TIME")}, {35, QStringLiteral("TIMESTAMP")}}
                       .value(type, QStringLiteral("type %1").arg(type));
        // The stored source already begins with DEFAULT, as that of the check begins with CHECK,
        // so both are added as they stand. The order default, NOT NULL, check, collation is the
        // one the strings in ExpectedDomains must keep.
        if (!q.Field(7).IsNull())
            text += QLatin1Char(' ') + q.Field(7).AsString().trimmed();
        if (q.Field(6).AsInteger() == 1)
            text += QStringLiteral(" NOT NULL");
        if (!q.Field(8).IsNull())
            text += QLatin1Char(' ') + q.Field(8).AsString().trimmed();
        // Only DE_DE is named; a domain without it, such as D_VC_64, gets no suffix.
        if (q.Field(9).AsString() == QLatin1String("DE_DE"))
            text += QStringLiteral(" COLLATE DE_DE");
        domains << q.Field(0).AsString() + QLatin1Char(' ') + text;
        q.Next();
    }
    session.sql.Close();
    return domains;
}

// Builds 69 lines in the spelling of Domains: 14 written out, 35 from the list of lengths and 20
// more. Their order does not matter, as the test sorts both sides.
QStringList ExpectedDomains()
{
    QStringList d = {
        QStringLiteral("D_BOOLEAN SMALLINT DEFAULT 0 NOT NULL CHECK (VALUE BETWEEN 0 AND 1)"),
        QStringLiteral("D_INT INTEGER"),
        QStringLiteral("D_BIGINT BIGINT"),
        QStringLiteral("D_NUM_4_3 NUMERIC(4,3)"),
        QStringLiteral("D_NUM_15_2 NUMERIC(15,2)"),
        QStringLiteral("D_NUM_15_4 NUMERIC(15,4)"),
        QStringLiteral("D_SINT SMALLINT"),
        QStringLiteral("D_SINT_NN SMALLINT NOT NULL"),
        QStringLiteral("D_SINT_NN_DEF_0 SMALLINT DEFAULT 0 NOT NULL"),
        QStringLiteral("D_TIMESTAMP TIMESTAMP"),
        QStringLiteral("D_TIME TIME"),
        QStringLiteral("D_INT_NN INTEGER NOT NULL"),
        QStringLiteral("D_BIGINT_NN BIGINT NOT NULL"),
        QStringLiteral("D_DATE DATE"),
    };
    // Each length gives one domain of the plain pattern, so 20 becomes "D_VC_20 VARCHAR(20)
    // COLLATE DE_DE"; the one arg call replaces both places. The lengths 64 and 1024 have no
    // collation and are therefore added by hand below.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 20, 25, 27, 30, 33, 34, 35, 40, 50,
                  60, 70, 72, 80, 100, 156, 255, 256, 500})
        d << QStringLiteral("D_VC_%1 VARCHAR(%1) COLLATE DE_DE").arg(n);
    d << QStringLiteral("D_VC_64 VARCHAR(64)") << QStringLiteral("D_VC_1024 VARCHAR(1024)")
      << QStringLiteral("D_NUMMER_10 VARCHAR(10)") << QStringLiteral("D_NUMMER_10_NN VARCHAR(10) NOT NULL")
      << QStringLiteral("D_VC_8_NN VARCHAR(8) NOT NULL COLLATE DE_DE")
      << QStringLiteral("D_VC_10_NN VARCHAR(10) NOT NULL COLLATE DE_DE")
      << QStringLiteral("D_VC_15_NN VARCHAR(15) NOT NULL COLLATE DE_DE")
      << QStringLiteral("D_VC_STAAT VARCHAR(3) COLLATE DE_DE") << QStringLiteral("D_VC_STRASSE VARCHAR(40) COLLATE DE_DE")
      << QStringLiteral("D_VC_HAUSNR VARCHAR(10) COLLATE DE_DE") << QStringLiteral("D_VC_ORT VARCHAR(40) COLLATE DE_DE")
      << QStringLiteral("D_VC_PLZ VARCHAR(10) COLLATE DE_DE") << QStringLiteral("D_VC_BLZ VARCHAR(8) COLLATE DE_DE")
      << QStringLiteral("D_VC_BNR VARCHAR(8) COLLATE DE_DE") << QStringLiteral("D_VC_BANKKONTO VARCHAR(10) COLLATE DE_DE")
      << QStringLiteral("D_VC_BIC VARCHAR(11) COLLATE DE_DE") << QStringLiteral("D_VC_IBAN VARCHAR(34) COLLATE DE_DE")
      << QStringLiteral("D_VC_PGS VARCHAR(3) COLLATE DE_DE") << QStringLiteral("D_VC_EMAIL VARCHAR(50)")
      << QStringLiteral("D_GEAENDERT TIMESTAMP DEFAULT 'NOW' NOT NULL");
    return d;
}

// The columns of a table or view in their order: "NAME DOMAIN", with
// " NOT NULL" when the column itself is declared so.
QString Columns(DbTest::Session &session, const QString &relation, bool withDomains)
{
    // The relation name is compared as stored, so it must be passed in upper case.
    // RDB$FIELD_POSITION gives the column order, which is part of what the tests check.
    session.Exec(QStringLiteral("select trim(RDB$FIELD_NAME), trim(RDB$FIELD_SOURCE), coalesce(RDB$NULL_FLAG, 0)"
                                " from RDB$RELATION_FIELDS where RDB$RELATION_NAME = '%1'"
                                " order by RDB$FIELD_POSITION").arg(relation));
    QStringList columns;
    while (!session.sql.Eof()) {
        QString column = session.sql.Field(0).AsString();
        // The flag read here belongs to the column, not to its domain: ID with D_BIGINT_NN gets no
        // suffix although it refuses NULL, while NVORSATZ reads "D_VC_20 NOT NULL" because its own
        // declaration adds it.
        if (withDomains) {
            column += QLatin1Char(' ') + session.sql.Field(1).AsString();
            if (session.sql.Field(2).AsInteger() == 1)
                column += QStringLiteral(" NOT NULL");
        }
        columns << column;
        session.sql.Next();
    }
    session.sql.Close();
    return columns.join(QStringLiteral(", "));
}

// The expected shape of one table or view. The columns are compared as one string with the result
// of Columns, so separators and spacing have to match exactly.
struct Relation
{
    const char *name;
    const char *columns;
};

// The position counts as well as the content: the last test reads KVR_MANDANTEN as Tables[8], so a
// new entry before it shifts that index.
const Relation Tables[] = {
    {"VORSATZWORTE", "NVORSATZ D_VC_20 NOT NULL"},
    {"NAMENSZUSAETZE", "NZUSATZ D_VC_20 NOT NULL"},
    {"VALUELIST", "SECTION D_VC_64, IDENT D_VC_64, DATA D_VC_1024"},
    {"KVR_MONAT", "ID D_BIGINT_NN, GEAENDERT D_GEAENDERT, ABRECHMONAT D_DATE"},
    {"ORTE", "ID D_BIGINT_NN, LAND D_VC_3, PLZ D_VC_PLZ, ORTSNAME D_VC_50, ORTSTEIL D_VC_50, VORWAHL D_VC_20, "
             "GEAENDERT D_GEAENDERT"},
    {"STAATEN", "SCHLUESSEL D_VC_STAAT, STAATSANGE D_VC_40, STAAT D_VC_70, KENNZEICHEN D_VC_4, GEAENDERT D_GEAENDERT"},
    {"KVR_KST", "ID D_BIGINT_NN, GEAENDERT D_GEAENDERT, AKTIV D_BOOLEAN, KOSTENSTELLE D_VC_10, BEZEICHNUNG D_VC_20, "
                "MANDANTID D_BIGINT_NN, IMPORTIERT D_BOOLEAN"},
    {"KVR_KTR", "ID D_BIGINT_NN, GEAENDERT D_GEAENDERT, AKTIV D_BOOLEAN, KOSTENTRAEGER D_VC_10, BEZEICHNUNG D_VC_20, "
                "MANDANTID D_BIGINT_NN, IMPORTIERT D_BOOLEAN"},
    {"KVR_MANDANTEN", "ID D_BIGINT_NN, AKTIV D_BOOLEAN, GEAENDERT D_GEAENDERT, NUMMER D_INT_NN, NAME D_VC_40, "
                      "STRASSE D_VC_40, HAUSNUMMER D_VC_10, PLZ D_VC_10, ORT D_VC_40, BUNDESLAND D_VC_30, "
                      "BETRIEBSNUMMER D_VC_10, TELEFON D_VC_30, FAX D_VC_30, EMAIL D_VC_50"},
    {"KVR_BEWOPT", "ID D_BIGINT_NN, GEAENDERT D_GEAENDERT, FELDNAME D_VC_40, FOLGE D_SINT_NN, BEZEICHNUNG D_VC_40, "
                   "EINGEBEN D_BOOLEAN, EINTRAG D_BOOLEAN, BREITE D_SINT, UEBERNAHME D_BOOLEAN, MANDANTID D_BIGINT_NN, "
                   "IMPORTIERT D_BOOLEAN"},
    {"KVR_PERSONAL", "ID D_BIGINT_NN, AKTIV D_BOOLEAN, GEAENDERT D_GEAENDERT, PERSONALNR D_VC_10, ANREDE D_VC_30, "
                     "TITEL D_VC_30, NZUSATZ D_VC_20, NVORSATZ D_VC_20, NAME D_VC_30, VORNAME D_VC_30, "
                     "NATIONALITAET D_VC_3, STRASSE D_VC_40, HAUSNUMMER D_VC_10, LAND D_VC_40, PLZ D_VC_10, "
                     "ORT D_VC_40, ORTSTEIL D_VC_40, ZUSATZ D_VC_40, TELEFON D_VC_30, GEBDATUM D_DATE, "
                     "GEBORT D_VC_40, GESCHLECHT D_VC_10, GEBNAME D_VC_30, VERSICHERUNGSNUMMER D_VC_12, "
                     "STEUERID D_VC_11, EINTRITT D_DATE, ABRMONAT D_BIGINT_NN, MANDANTID D_BIGINT_NN, "
                     "IMPORTIERT D_BOOLEAN"},
    {"KVR_BENACHRICHTIGUNGEN", "ID D_BIGINT_NN, PERSONALID D_BIGINT_NN, ABRECHNUNGSMONATID D_BIGINT_NN, "
                               "ART D_VC_20, NACHRICHT D_VC_1024"},
    {"KVR_LOHNART", "ID D_BIGINT_NN, GEAENDERT D_GEAENDERT, LOHNART D_VC_10, BEZEICHNUNG D_VC_30, BEZUGSART D_VC_10, "
                    "VERARBKZ D_VC_5, BUCHART D_VC_4, FAKTOR D_NUM_15_2, VSVORSCHLAGEN D_BOOLEAN, VS D_NUM_15_2, "
                    "LOHNSATZ D_INT, VERSTEUERUNG D_VC_20, PAUSCHALSTAN D_BOOLEAN, PAUSCHALSATZ D_SINT, "
                    "SVPFL D_BOOLEAN, EINMALZAHL D_BOOLEAN, KOSTENSTELLE D_BIGINT, KOSTENTRAEGER D_BIGINT, "
                    "MANDANTID D_BIGINT_NN, IMPORTIERT D_BOOLEAN"},
    {"KVR_BEWDAT", "ID D_BIGINT_NN, GEAENDERT D_GEAENDERT, PERSONALNUMMER D_BIGINT_NN, AMONAT D_BIGINT_NN, "
                   "ANFANGSDATUM D_DATE, ENDDATUM D_DATE, KOSTENSTELLE D_BIGINT, KOSTENTRAEGER D_BIGINT, "
                   "LOHNART D_BIGINT, ARBEITSTAGE D_NUM_15_2, ARBEITSSTUNDEN D_NUM_15_2, VERGUETUNG D_NUM_15_2, "
                   "UEBERSTUNDEN D_NUM_15_2, UEBERSTUNDENZUSCHLAG D_NUM_15_2, MANDANTID D_BIGINT_NN, "
                   "IMPORTIERT D_BOOLEAN"},
    {"VORLAGEN", "ID D_BIGINT_NN, BEZEICHNUNG D_VC_30, VORLAGE_TEXT D_VC_500"},
};

const Relation Views[] = {
    {"VW_KVR_BEWDAT", "ID, GEAENDERT, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, KOSTENTRAEGER, "
                      "LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, UEBERSTUNDENZUSCHLAG, "
                      "IMPORTIERT, PERSONALNR, PERSONALNAME, MANDANTID, LOHNARTNUMMER, FAKTOR, BUCHART, VERARBKZ, "
                      "ABRECHMONAT, KSTNUMMER, KSTBEZEICHNUNG, KTRNUMMER, KTRBEZEICHNUNG"},
    {"VW_KVR_LOHNART", "ID, GEAENDERT, LOHNART, BEZEICHNUNG, BEZUGSART, VERARBKZ, BUCHART, FAKTOR, VSVORSCHLAGEN, VS, "
                       "LOHNSATZ, VERSTEUERUNG, PAUSCHALSTAN, PAUSCHALSATZ, SVPFL, EINMALZAHL, KOSTENSTELLE, "
                       "KOSTENTRAEGER, MANDANTID, IMPORTIERT, KSTNUMMER, KSTBEZEICHNUNG, KTRNUMMER, KTRBEZEICHNUNG"},
    {"VW_KVR_BEWDAT_AUSGABE", "AKTIV, ID, PERSONALNUMMER, AMONAT, NACHRICHT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, "
                              "KOSTENTRAEGER, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                              "UEBERSTUNDENZUSCHLAG, PERSONALNR, PERSONALNAME, LOHNARTNUMMER, LOHNARTBEZEICHNUNG, "
                              "FAKTOR, VERARBKZ, BUCHART, KSTNUMMER, KSTBEZEICHNUNG, KTRNUMMER, KTRBEZEICHNUNG, "
                              "MANDANTID"},
};

// Primary and foreign keys: name, kind, table, column, referenced table,
// delete rule.
QStringList Keys(DbTest::Session &session)
{
    // One row comes back per key column; a key over two columns would give two rows. The left
    // joins keep the primary keys, which reference nothing, so their last two columns are NULL.
    return Rows(session, QStringLiteral(
        "select trim(RC.RDB$CONSTRAINT_NAME), trim(RC.RDB$CONSTRAINT_TYPE), trim(RC.RDB$RELATION_NAME),"
        " trim(S.RDB$FIELD_NAME), trim(U.RDB$RELATION_NAME), trim(R.RDB$DELETE_RULE)"
        " from RDB$RELATION_CONSTRAINTS RC"
        " join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME"
        " left join RDB$REF_CONSTRAINTS R on R.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME"
        " left join RDB$RELATION_CONSTRAINTS U on U.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ"
        " where RC.RDB$CONSTRAINT_TYPE in ('PRIMARY KEY', 'FOREIGN KEY') order by 1"));
}

// Gives 18 lines, nine primary and nine foreign keys, in the form Keys returns. KVR_MANDANTEN and
// ORTE have an ID column but no entry here, so a primary key added to them fails the test.
QStringList ExpectedKeys()
{
    QStringList keys;
    for (const char *table : {"KVR_MONAT", "KVR_KST", "KVR_KTR", "KVR_BEWOPT", "KVR_PERSONAL",
                              "KVR_BENACHRICHTIGUNGEN", "KVR_LOHNART", "KVR_BEWDAT", "VORLAGEN"})
        keys << QStringLiteral("PK_%1|PRIMARY KEY|%1|ID|<null>|<null>").arg(QLatin1String(table));
    // Name, table, column and referenced table; the RESTRICT in the pattern below is the delete
    // rule all nine share.
    const char *foreign[][4] = {
        {"FK_KVR_NACHRICHT_ABRMONAT", "KVR_BENACHRICHTIGUNGEN", "ABRECHNUNGSMONATID", "KVR_MONAT"},
        {"FK_KVR_NACHRICHT_PERSONAL", "KVR_BENACHRICHTIGUNGEN", "PERSONALID", "KVR_PERSONAL"},
        {"FK_KVR_LOHNART_KST", "KVR_LOHNART", "KOSTENSTELLE", "KVR_KST"},
        {"FK_KVR_LOHNART_KTR", "KVR_LOHNART", "KOSTENTRAEGER", "KVR_KTR"},
        {"FK_KVR_BEWDAT_KST", "KVR_BEWDAT", "KOSTENSTELLE", "KVR_KST"},
        {"FK_KVR_BEWDAT_KTR", "KVR_BEWDAT", "KOSTENTRAEGER", "KVR_KTR"},
        {"FK_KVR_BEWDAT_LOHNART", "KVR_BEWDAT", "LOHNART", "KVR_LOHNART"},
        {"FK_KVR_BEWDAT_MONAT", "KVR_BEWDAT", "AMONAT", "KVR_MONAT"},
        {"FK_KVR_BEWDAT_PERSONAL", "KVR_BEWDAT", "PERSONALNUMMER", "KVR_PERSONAL"},
    };
    for (const auto &fk : foreign)
        keys << QStringLiteral("%1|FOREIGN KEY|%2|%3|%4|RESTRICT")
                    .arg(QLatin1String(fk[0]), QLatin1String(fk[1]), QLatin1String(fk[2]), QLatin1String(fk[3]));
    // Keys sorts by name alone, this by the whole line. The two agree as long as no key name is
    // the beginning of another, because the bar sorts after letters and underscore.
    return Sorted(keys);
}

// Hands each test the path of its own copy and no open session, so that a test can alter the file,
// close it and have the program open it.
class SchemaStructureTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(SchemaTest::NewClientDatabase(path)); }

    QString path;
};

TEST_F(SchemaStructureTest, NewDatabaseIsAtVersionFiveAndStampedAsClientDatabase)
{
    DbTest::Session session(path);
    // An increment of 0 reads a generator without moving it.
    EXPECT_EQ(session.Int64(QStringLiteral("select gen_id(KVR_VERSION, 0) from RDB$DATABASE")), 5);
    EXPECT_EQ(session.Int64(QStringLiteral("select gen_id(DATABASE_NUMBER, 0) from RDB$DATABASE")), 3);
    EXPECT_EQ(Sorted(Rows(session, QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS"
                                                  " where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))),
              QStringList({QStringLiteral("DATABASE_NUMBER"), QStringLiteral("KVR_VERSION"), QStringLiteral("NEXTID")}));
}

TEST_F(SchemaStructureTest, EveryDomainAsDefined)
{
    DbTest::Session session(path);
    const QStringList expected = ExpectedDomains();
    // Guards the expected list itself, 14 + 35 + 20: a line lost or doubled there is reported
    // before the long comparison.
    ASSERT_EQ(expected.size(), 69);
    EXPECT_EQ(Sorted(Domains(session)), Sorted(expected));
}

TEST_F(SchemaStructureTest, TheFourExceptionsWithTheirMessages)
{
    DbTest::Session session(path);
    EXPECT_EQ(Rows(session, QStringLiteral("select trim(RDB$EXCEPTION_NAME), RDB$MESSAGE from RDB$EXCEPTIONS"
                                           " order by 1")),
              QStringList({QStringLiteral("E_KST_NOT_EXIST|Kostenstelle existiert nicht"),
                           QStringLiteral("E_KTR_NOT_EXIST|Kostentraeger existiert nicht"),
                           QStringLiteral("E_LOHNART_NOT_EXIST|Lohnart existiert nicht"),
                           QStringLiteral("E_PERSONAL_NOT_EXIST|Personal existiert nicht")}));
}

TEST_F(SchemaStructureTest, EveryTableWithItsColumnsInOrder)
{
    DbTest::Session session(path);
    QStringList expectedNames;
    for (const Relation &table : Tables) {
        SCOPED_TRACE(table.name);
        expectedNames << QLatin1String(table.name);
        EXPECT_EQ(Columns(session, QLatin1String(table.name), true), QLatin1String(table.columns));
    }
    // The loop sees only the listed tables; this comparison also finds one that the database has
    // in addition. RDB$VIEW_BLR is filled for views only and so tells them from tables.
    EXPECT_EQ(Sorted(Rows(session, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS"
                                                  " where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is null"))),
              Sorted(expectedNames));
}

TEST_F(SchemaStructureTest, KeysRestrictDeletesAndValueListIsUnique)
{
    DbTest::Session session(path);
    EXPECT_EQ(Keys(session), ExpectedKeys());
    // One row per index segment, in segment order: SECTION, then IDENT, both with unique flag 1.
    // Only the pair is unique; the same IDENT may occur in several sections.
    EXPECT_EQ(Rows(session, QStringLiteral("select trim(I.RDB$RELATION_NAME), I.RDB$UNIQUE_FLAG,"
                                           " trim(S.RDB$FIELD_NAME) from RDB$INDICES I"
                                           " join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"
                                           " where I.RDB$INDEX_NAME = 'I_VALUELIST_SECTION_IDENT'"
                                           " order by S.RDB$FIELD_POSITION")),
              QStringList({QStringLiteral("VALUELIST|1|SECTION"), QStringLiteral("VALUELIST|1|IDENT")}));
}

TEST_F(SchemaStructureTest, ViewsWithTheirColumnsAndTheMovementViewTriggers)
{
    DbTest::Session session(path);
    QStringList expectedNames;
    for (const Relation &view : Views) {
        SCOPED_TRACE(view.name);
        expectedNames << QLatin1String(view.name);
        EXPECT_EQ(Columns(session, QLatin1String(view.name), false), QLatin1String(view.columns));
    }
    EXPECT_EQ(Sorted(Rows(session, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS"
                                                  " where RDB$SYSTEM_FLAG = 0 and RDB$VIEW_BLR is not null"))),
              Sorted(expectedNames));
    // name, view, kind (1 before insert, 3 before update, 5 before delete),
    // position, inactive
    EXPECT_EQ(Rows(session, QStringLiteral("select trim(RDB$TRIGGER_NAME), trim(RDB$RELATION_NAME), RDB$TRIGGER_TYPE,"
                                           " RDB$TRIGGER_SEQUENCE, coalesce(RDB$TRIGGER_INACTIVE, 0)"
                                           " from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1")),
              QStringList({QStringLiteral("VW_KVR_BEWDAT_BD0|VW_KVR_BEWDAT|5|0|0"),
                           QStringLiteral("VW_KVR_BEWDAT_BI0|VW_KVR_BEWDAT|1|0|0"),
                           QStringLiteral("VW_KVR_BEWDAT_BU0|VW_KVR_BEWDAT|3|0|0")}));
}

TEST_F(SchemaStructureTest, TextColumnsHoldWhatTheCharacterSetCan)
{
    DbTest::Session session(path);
    // ID 1 is free because the seeded rows use -1 and -2. The text mixes umlauts, ß and an acute
    // accent and is read back through the same session.
    session.Exec(QStringLiteral("insert into VORLAGEN (ID, BEZEICHNUNG, VORLAGE_TEXT)"
                                " values (1, 'Größe', 'Fürst Weißrußland Cote d´Ivoire')"));
    EXPECT_EQ(Rows(session, QStringLiteral("select BEZEICHNUNG, VORLAGE_TEXT from VORLAGEN where ID = 1")),
              QStringList(QStringLiteral("Größe|Fürst Weißrußland Cote d´Ivoire")));
}

// Opens a database the way the program does, which brings it up to date;
// the lines of the update log it wrote.
QStringList Connect(const QString &path)
{
    // Has to exist before the data module, so that messages shown during the update are caught;
    // the check further down expects none.
    ScriptedMsgDlg messages;
    // Serves only to learn the name of the update log for this database file. An old log is
    // removed so that the result holds this update alone.
    TQORIbDb probe;
    probe.SetDatabaseNumber(3);
    probe.SetDatabaseName(path);
    const QString logFile = probe.UpdateLogFileName();
    QFile::remove(logFile);

    const QString dataDir = QFileInfo(path).absolutePath();
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataDir.toLocal8Bit());
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    // Written before the data module is created, as DatabaseName leads the program to this copy.
    // The folder names in the path have to fit XDG_DATA_HOME and ProgramDirName as set above.
    TestEnv::WriteFile(dataDir + QStringLiteral("/QOR-Software/QOR-Kolvarendaten/QOR_kvr.ini"),
                       QStringLiteral("[Database]\nDatabaseName=%1\n").arg(path).toUtf8());
    {
        // Creating the module connects and runs the update; the block ends its life before the
        // environment is restored and the log is read.
        TdmDaten dm;
        EXPECT_TRUE(dm.dbMandant->Connected()) << dm.LastError().toStdString();
    }
    qputenv("XDG_DATA_HOME", oldDataHome);
    EXPECT_TRUE(messages.Messages().empty());
    // Without a log file the list is empty; log.value(4) then gives an empty string and LogEntries
    // finds nothing.
    if (!QFileInfo::exists(logFile))
        return {};
    // The log is read as Latin-1 with CR LF line ends; splitting at LF alone would leave a CR on
    // the lines compared below.
    return QString::fromLatin1(TestEnv::ReadFile(logFile)).split(QStringLiteral("\r\n"));
}

// The entries of an update log: each its label line, the database's
// message and the statement, joined by "|".
QStringList LogEntries(const QStringList &log)
{
    QStringList entries;
    for (qsizetype i = 0; i < log.size(); ++i) {
        // The label line starts an entry and the two lines after it complete it. They are read
        // with value() because a log may end too early; a line that is not there becomes an empty
        // part.
        if (log[i].startsWith(QLatin1String("SQLScript: ")) || log[i].startsWith(QLatin1String("UpdateScript: "))
            || log[i].startsWith(QLatin1String("ProcScript: ")))
            entries << QStringList{log[i], log.value(i + 1), log.value(i + 2)}.join(QLatin1Char('|'));
    }
    return entries;
}

// A client database of the release before the look-up indexes: at version
// 4, without them. Opened by the program it gets them, says so in its
// update log, and the look-ups of the import and the dialogs use them.
TEST_F(SchemaStructureTest, AVersionFourDatabaseGetsTheLookUpIndexes)
{
    // Each index stands with a look-up that has to use it, and its position ties it to its log
    // entry further down.
    const struct
    {
        const char *index;
        const char *lookUp;
    } indexes[] = {
        // In the order of the structure script.
        {"I_KVR_KST_MANDANT_KOSTENSTELLE",
         "select ID from KVR_KST where KOSTENSTELLE = :KOSTENSTELLE and MANDANTID = :MANDANTID"},
        {"I_KVR_KTR_MANDANT_KOSTENTRAEGER",
         "select ID from KVR_KTR where KOSTENTRAEGER = :KOSTENTRAEGER and MANDANTID = :MANDANTID"},
        {"I_KVR_LOHNART_MANDANT_LOHNART",
         "select ID from KVR_LOHNART where LOHNART = :LOHNART and MANDANTID = :MANDANTID"},
    };
    {
        DbTest::Session session(path);
        for (const auto &index : indexes)
            session.Exec(QStringLiteral("drop index %1").arg(QLatin1String(index.index)));
        // Puts the copy one version back, which makes the program run the step from 4 to 5. The
        // dropped indexes and this value must be committed before Connect opens the file.
        session.Exec(QStringLiteral("set generator KVR_VERSION to 4"));
        session.tr.Commit();
    }
    const QStringList log = Connect(path);
    const QStringList entries = LogEntries(log);
    // The fifth line of the log states the version step; value() gives an empty string if the log
    // is shorter.
    EXPECT_EQ(log.value(4), QStringLiteral("Update (KVR_VERSION) von Version 4 nach 5"));
    // Fatal on purpose, because the loop below uses the entry number as index into the three
    // indexes.
    ASSERT_EQ(entries.size(), 3) << log.join(QLatin1Char('\n')).toStdString();

    DbTest::Session session(path);
    EXPECT_EQ(session.Int64(QStringLiteral("select gen_id(KVR_VERSION, 0) from RDB$DATABASE")), 5);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString index = QLatin1String(indexes[i].index);
        SCOPED_TRACE(index.toStdString());
        // The message and the beginning of the statement are matched across the bars that
        // LogEntries put between the lines, so the text must be the start of the statement's line.
        EXPECT_TRUE(entries[i].contains(QStringLiteral("|In der Datenbank nicht vorhanden, angelegt.|CREATE INDEX %1 ON ")
                                            .arg(index)))
            << entries[i].toStdString();
        // Counts the index only when it is active, which is a flag of 0 or NULL.
        EXPECT_EQ(session.Int64(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = '%1'"
                                               " and coalesce(RDB$INDEX_INACTIVE, 0) = 0")
                                    .arg(index)),
                  1);
        // The statement is not executed: only the optimiser's plan is wanted, so the parameters
        // get no values.
        session.sql.SetSQL(QLatin1String(indexes[i].lookUp));
        const QString plan = session.sql.Plan();
        // INDEX with the name in brackets means that the rows are reached through this index; a
        // full scan would read NATURAL.
        EXPECT_TRUE(plan.contains(QStringLiteral("INDEX (%1)").arg(index))) << plan.toStdString();
    }
}

TEST_F(SchemaStructureTest, AnUpdateRebuildsTheViewsAndAddsMissingColumnsOnly)
{
    {
        DbTest::Session session(path);
        // EMAIL is the last column of the table, so adding it again restores the order in
        // Tables[8]. A column from the middle would come back at the end and fail the comparison.
        session.Exec(QStringLiteral("alter table KVR_MANDANTEN drop EMAIL"));
        // A row from before the update, to show that it is kept and that its new EMAIL is NULL. ID
        // and NUMMER need a value; the columns left out that refuse NULL have a default in their
        // domain.
        session.Exec(QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (7, 1, 'Alt')"));
        session.Exec(QStringLiteral("set generator KVR_VERSION to 3"));
        session.tr.Commit();
    }
    const QStringList log = Connect(path);
    // The column it had to get, and nothing that failed.
    const QStringList entries = LogEntries(log);
    // Starting from version 3, the update still logs one entry only: what is already there must
    // leave no trace.
    ASSERT_EQ(entries.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(entries[0].startsWith(QLatin1String("SQLScript: "))) << entries[0].toStdString();
    // The wide gap after EMAIL belongs to the logged statement and is compared with it.
    EXPECT_TRUE(entries[0].endsWith(QLatin1String("|In der Datenbank nicht vorhanden, angelegt.|"
                                                  "ALTER TABLE kvr_mandanten ADD EMAIL          D_VC_50")))
        << entries[0].toStdString();
    EXPECT_EQ(log.value(4), QStringLiteral("Update (KVR_VERSION) von Version 3 nach 5"));

    DbTest::Session session(path);
    EXPECT_EQ(session.Int64(QStringLiteral("select gen_id(KVR_VERSION, 0) from RDB$DATABASE")), 5);
    EXPECT_EQ(Columns(session, QStringLiteral("KVR_MANDANTEN"), true), QLatin1String(Tables[8].columns));
    EXPECT_EQ(Rows(session, QStringLiteral("select NAME, EMAIL from KVR_MANDANTEN")),
              QStringList(QStringLiteral("Alt|<null>")));
    for (const Relation &view : Views)
        EXPECT_EQ(Columns(session, QLatin1String(view.name), false), QLatin1String(view.columns)) << view.name;
    // As in a new database: the three triggers of VW_KVR_BEWDAT, neither lost nor doubled.
    EXPECT_EQ(session.Int64(QStringLiteral("select count(*) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")),
              3);
    // the seed section belongs to version 1 and does not run again
    EXPECT_EQ(session.Int64(QStringLiteral("select count(*) from VALUELIST")), 23);
    // STAATEN has no unique key that would refuse the same rows again, so a second run of the seed
    // would show here as 406.
    EXPECT_EQ(session.Int64(QStringLiteral("select count(*) from STAATEN")), 203);
}

} // namespace
