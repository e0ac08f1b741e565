/*
 * Fills a client database with two demo clients, their master data, monthly employees, movement
 * rows and notes. Nothing is random: names, dates and amounts are computed from the positions of
 * employee, month and row, so equal sizes give equal contents apart from the IDs. Fill checks its
 * preconditions and hands over to a TWriter, which writes the months first and then each client
 * from its master data down to its rows, passing on the reserved IDs that the later records refer
 * to. All of this shares one transaction and is committed once; the settings that name the current
 * client and month follow only after the commit.
 */
#include "bench/kvrdemodata.h"

#include "app/masterdata/tfrmmandant.h"
#include "app/start/kvreinstellung.h"
#include "bench/benchtable.h"
#include "framework/core/qorstrutils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/vcl/exception.h"

#include <QDate>

#include <algorithm>
#include <vector>

namespace {

using BenchTable::Exec;

// The newest month of the demo; the others count back from it. It has to be the first of a month,
// because WriteRows adds day offsets to it to get dates within the month.
const QDate CurrentMonth(2014, 2, 1);

// One row for WriteNamed, which serves cost centres and cost units alike. Number is read as
// Latin-1 and may hold plain characters only, Name is read as UTF-8 and may have umlauts.
struct TNamed
{
    const char *Number;
    const char *Name;
};

const TNamed CostCentres[] = {
    {"100", "Verwaltung"}, {"200", "Vertrieb"}, {"300", "Produktion"}, {"400", "Lager"}, {"500", "Technik"},
};

const TNamed CostUnits[] = {{"10", "Auftrag"}, {"20", "Projekt"}, {"30", "Wartung"}};

struct TWageType
{
    const char *Number;
    const char *Name;
    const char *Kind;
    const char *Code;
    // Hundredths, stored with two decimals: 2500 becomes 25.00 and 25 becomes 0.25.
    qint64 FactorCents;
};

// One of every booking kind the wage computation knows; the index is the
// wage type's place in AmountsFor.
const TWageType WageTypes[] = {
    {"1", "Stundenlohn", "STD", "", 0},
    {"2", "Gehalt", "G", "", 0},
    {"3", "Akkordlohn", "MEN", "", 0},
    {"4", "Stunden- und Stücklohn", "STM", "", 25},
    {"5", "Stück- und Stundenlohn", "MES", "", 200},
    {"6", "Feiertagsbezahlung", "FB", "", 0},
    {"7", "Nachtzuschlag 25 %", "FB", "SFN", 2500},
    {"8", "Reisekosten", "RS", "", 0},
    {"9", "Urlaubsentgelt", "U", "", 0},
    {"10", "Überstundenzuschlag 50 %", "ZUS", "", 5000},
    {"11", "Mengenzuschlag 10 %", "ZUM", "", 1000},
};
// A wage type added to the table is drawn by WageTypeOf at once, but gets the amounts of the
// default branch until AmountsFor has a case for it.
constexpr int WageTypeCount = int(std::size(WageTypes));
// The position in WageTypes, not the wage type's number, which is "2".
constexpr int Salary = 1;

// The form of address is kept beside the first name so that the two agree in the employee record.
struct TFirstName
{
    const char *Name;
    const char *Anrede;
};

const char *const Surnames[] = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber",  "Meyer",   "Wagner", "Becker",  "Schulz", "Hoffmann",
    "Schäfer", "Koch",   "Bauer",     "Richter", "Klein",  "Wolf",    "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun",  "Krüger",  "Hofmann",   "Hartmann", "Lange", "Schmitt", "Werner", "Krause",  "Meier",  "Lehmann",
};

const TFirstName FirstNames[] = {
    {"Anna", "Frau"},    {"Peter", "Herr"},  {"Julia", "Frau"},  {"Thomas", "Herr"},  {"Sabine", "Frau"},
    {"Michael", "Herr"}, {"Katrin", "Frau"}, {"Andreas", "Herr"}, {"Monika", "Frau"}, {"Jürgen", "Herr"},
    {"Petra", "Frau"},   {"Stefan", "Herr"}, {"Birgit", "Frau"}, {"Frank", "Herr"},   {"Claudia", "Frau"},
    {"Klaus", "Herr"},   {"Susanne", "Frau"}, {"Markus", "Herr"}, {"Heike", "Frau"},  {"Uwe", "Herr"},
    {"Renate", "Frau"},  {"Jörg", "Herr"},
};

// Postcode, town and street are picked together, so an address never mixes two places.
struct TPlace
{
    const char *Plz;
    const char *Ort;
    const char *Street;
};

const TPlace Places[] = {
    {"90402", "Nürnberg", "Königstraße"}, {"90762", "Fürth", "Schwabacher Straße"},
    {"91052", "Erlangen", "Hauptstraße"}, {"90443", "Nürnberg", "Gostenhofer Hauptstraße"},
    {"91126", "Schwabach", "Ludwigstraße"},
};

const char *const NoteTexts[] = {
    "Urlaub in der zweiten Monatshälfte beachten.",
    "Neue Bankverbindung ab dem nächsten Monat.",
    "Krankmeldung liegt vor, bitte Lohnfortzahlung prüfen.",
    "Vorschuss von 200,00 verrechnen.",
    "Steuerklasse ändert sich zum Monatsersten.",
};

struct TClient
{
    int Number;
    const char *Name;
    const char *Street;
    const char *HouseNumber;
    const char *Plz;
    const char *Ort;
    const char *Bundesland;
    // Eight digits that pass the client dialog's check-digit rule.
    const char *Betriebsnummer;
};

const TClient MusterGmbH = {1, "Muster GmbH", "Musterstraße", "1", "90402", "Nürnberg", "Bayern", "12345671"};
const TClient BeispielKG = {2, "Beispiel KG", "Bahnhofstraße", "5", "50667", "Köln", "Nordreihn Westfalen",
                            "23456782"};
// An upper limit: with fewer employees asked for, the second client gets only that many.
constexpr int BeispielEmployees = 5;
constexpr int BeispielRows = 2;

// Amounts of a movement row in cents.
struct TAmounts
{
    // WriteRows stores M in ARBEITSTAGE, H in ARBEITSSTUNDEN, V in VERGUETUNG, U in UEBERSTUNDEN
    // and Z in UEBERSTUNDENZUSCHLAG. The braced values in AmountsFor depend on this order of the
    // fields.
    qint64 M = 0;
    qint64 H = 0;
    qint64 V = 0;
    qint64 U = 0;
    qint64 Z = 0;
};

// wageType is the position in WageTypes, employee the position within the month's list, both from
// 0. Columns a booking kind has no value for stay 0.
TAmounts AmountsFor(int wageType, int employee, int row)
{
    const qint64 rate = 1250 + (employee % 12) * 125; // 12.50 to 26.25 an hour
    switch (wageType) {
    // The hours fall with the row: 160.00, 152.00, 144.00, then 160.00 again. Every fourth
    // employee, beginning with the first, also gets 5.00 in U.
    case 0: return {0, 16000 - (row % 3) * 800, rate, employee % 4 == 0 ? 500 : 0, 2500};
    // From 2500.00 up to 4400.00 in steps of 100.00, starting over after 20 employees.
    case Salary: return {0, 0, 250000 + (employee % 20) * 10000, 0, 0};
    case 2: return {12000 + (employee % 50) * 100, 0, 85, 0, 0};
    case 3: return {20000, 8000, rate, 0, 0};
    case 4: return {15000, 2000, 90, 200, 2500};
    // The hourly rate times eight: a rate of 12.50 gives 100.00.
    case 5: return {0, 0, 8 * rate, 0, 0};
    case 6: return {0, 1200, rate, 0, 0};
    case 7: return {0, 0, 4560, 0, 0};
    case 8: return {0, 1600, rate, 0, 0};
    case 9: return {0, 400, rate, 0, 0};
    default: return {10000, 0, 85, 0, 0};
    }
}

// The wage type of a row: the first row is the employee's pay (every tenth
// employee has a salary), the others go through all kinds.
int WageTypeOf(int employee, int month, int row)
{
    // Employee 9, number 1010, is the first one on a salary.
    if (row == 0)
        return employee % 10 == 9 ? Salary : 0;
    // Following rows step through the table one kind at a time, so eleven of them in a month cover
    // every kind, hourly pay and salary included. Employee 1 in month 0 starts at (7 + 0 + 1) % 11
    // = 8, the wage type numbered "9".
    return (employee * 7 + month + row) % WageTypeCount;
}

// A prepared insert on the session's transaction.
TIBSQL &Prepared(BenchTable::Session &s, std::vector<std::unique_ptr<TIBSQL>> &statements, const QString &sql)
{
    // The vector holds pointers, so the statement itself stays where it is when the vector grows.
    // The references and pointers handed out earlier remain valid for that reason.
    statements.push_back(std::make_unique<TIBSQL>());
    TIBSQL &statement = *statements.back();
    statement.SetDatabase(s.tr.DefaultDatabase());
    statement.SetTransaction(&s.tr);
    statement.SetSQL(sql);
    return statement;
}

// Meant for a single Write: the months and the counts add up in the object and are not reset, and
// the transaction that the constructor starts is committed once. If anything throws before that,
// the session rolls the records back as the writer is destroyed.
class TWriter
{
public:
    TWriter(TQORIbDb &db, const KvrDemoData::TSizes &sizes)
        : FDb(db), FSizes(sizes), FSession(db)
    {
    }

    KvrDemoData::TCounts Write()
    {
        // Looks at the database through a session of its own, so it has to come before the first
        // insert and sees committed clients only.
        RefuseFilledDatabase();
        WriteMonths();
        // Only the first client's ID is kept, since WriteSettings makes that client the current
        // one.
        FCounts.ClientID = WriteClient(MusterGmbH, FSizes.Employees, FSizes.RowsPerEmployeeMonth, true);
        WriteClient(BeispielKG, std::min(BeispielEmployees, FSizes.Employees), BeispielRows, false);
        // The settings are written outside this transaction. Committing first makes sure that they
        // never name a client or month that was rolled back.
        FSession.tr.Commit();
        WriteSettings();
        return FCounts;
    }

private:
    // The IDs of one client's master data, each list in the order of its table above. A position
    // in WageTypes therefore finds the matching ID in the list.
    struct TClientKeys
    {
        qint64 Client = 0;
        std::vector<qint64> CostCentres;
        std::vector<qint64> CostUnits;
        std::vector<qint64> WageTypes;
    };

    // A block of Count IDs from NEXTID; the first of them.
    qint64 Reserve(qint64 count)
    {
        // The generator is raised by the whole block in one call and returns its last ID: standing
        // at 100, a count of 12 gives 112, and the block runs from 101 to 112. Count has to be at
        // least 1, as with 0 the result would be an ID that was not reserved. Generators stand
        // outside transactions, so a rollback leaves a gap in the numbers.
        Exec(FSession.sql, QStringLiteral("SELECT GEN_ID(NEXTID, %1) AS LAST_ID FROM RDB$DATABASE").arg(count));
        const qint64 last = FSession.sql.FieldByName(QStringLiteral("LAST_ID")).AsInt64();
        FSession.sql.Close();
        return last - count + 1;
    }

    void RefuseFilledDatabase()
    {
        if (KvrDemoData::HoldsClients(FDb))
            throw Exception(QStringLiteral("Die Datenbank enthält schon Mandanten; Beispieldaten werden nur in eine "
                                           "neue Datenbank geschrieben."));
    }

    void WriteMonths()
    {
        TIBSQL &insert = Prepared(FSession, FStatements,
                                  QStringLiteral("INSERT INTO KVR_MONAT (ID, ABRECHMONAT) VALUES (:ID, :ABRECHMONAT)"));
        const qint64 first = Reserve(FSizes.Months);
        for (int m = 0; m < FSizes.Months; ++m) {
            const qint64 id = first + m;
            insert.ParamByName(QStringLiteral("ID")).SetAsInt64(id);
            // With 12 months, month 0 is 1 March 2013 and month 11 is 1 February 2014.
            insert.ParamByName(QStringLiteral("ABRECHMONAT")).SetAsDate(MonthStart(m));
            insert.ExecQuery();
            // The position in FMonths is the month number used throughout the writer, oldest
            // first.
            FMonths.push_back(id);
        }
        FCounts.Months = FSizes.Months;
        // The last entry is the newest month. There is always one, because Fill refuses fewer than
        // one month.
        FCounts.CurrentMonthID = FMonths.back();
    }

    // The first day of month M, counted from the oldest.
    QDate MonthStart(int m) const { return CurrentMonth.addMonths(m - (FSizes.Months - 1)); }

    // Muster: the first client, the one the demo is about.
    qint64 WriteClient(const TClient &client, int employees, int rowsPerMonth, bool muster)
    {
        TClientKeys keys;
        keys.Client = Reserve(1);
        TIBSQL &insert = Prepared(FSession, FStatements,
                                  QStringLiteral("INSERT INTO KVR_MANDANTEN (ID, AKTIV, NUMMER, NAME, STRASSE, HAUSNUMMER, "
                                                 "PLZ, ORT, BUNDESLAND, BETRIEBSNUMMER) VALUES (:ID, 1, :NUMMER, :NAME, "
                                                 ":STRASSE, :HAUSNUMMER, :PLZ, :ORT, :BUNDESLAND, :BETRIEBSNUMMER)"));
        insert.ParamByName(QStringLiteral("ID")).SetAsInt64(keys.Client);
        insert.ParamByName(QStringLiteral("NUMMER")).SetAsInteger(client.Number);
        const std::pair<const char *, const char *> texts[] = {
            {"NAME", client.Name}, {"STRASSE", client.Street}, {"HAUSNUMMER", client.HouseNumber},
            {"PLZ", client.Plz},   {"ORT", client.Ort},        {"BUNDESLAND", client.Bundesland},
            {"BETRIEBSNUMMER", client.Betriebsnummer},
        };
        // The values contain umlauts and are read as UTF-8; the parameter names are plain.
        for (const auto &[param, text] : texts)
            insert.ParamByName(QString::fromLatin1(param)).SetAsString(QString::fromUtf8(text));
        insert.ExecQuery();
        ++FCounts.Clients;

        // The client's own record has to exist before this and the following steps, which all
        // store its ID.
        WriteOptions(keys.Client, muster);
        keys.CostCentres = WriteNamed(QStringLiteral("KVR_KST"), QStringLiteral("KOSTENSTELLE"), keys.Client, CostCentres);
        keys.CostUnits = WriteNamed(QStringLiteral("KVR_KTR"), QStringLiteral("KOSTENTRAEGER"), keys.Client, CostUnits);
        // Added up over both clients, so five cost centres each are reported as 10.
        FCounts.CostCentres += int(std::size(CostCentres));
        FCounts.CostUnits += int(std::size(CostUnits));
        WriteWageTypes(keys);
        // Employees are stored anew for every month with new IDs. Rows and notes must therefore
        // use the list returned for the same month; 100 employees over 12 months make 1200 records
        // for the first client.
        for (int m = 0; m < FSizes.Months; ++m) {
            const std::vector<qint64> people = WriteEmployees(keys.Client, m, employees, muster);
            WriteRows(keys, m, people, rowsPerMonth, muster);
            // The current month is left without notes.
            if (muster && m + 1 < FSizes.Months)
                WriteNotes(m, people);
        }
        // The figure per month of the first client only; EmployeeRows counts the records of both
        // clients over all months.
        if (muster)
            FCounts.Employees = employees;
        return keys.Client;
    }

    // The ten capture columns of a new client; the first client carries
    // dates and cost centre over as well.
    void WriteOptions(qint64 client, bool muster)
    {
        // Runs on the writer's own transaction, so that the update below can find the new columns
        // before anything is committed.
        TfrmMandant::InsertDefaultOptions(FSession.tr, client);
        FCounts.Options += int(std::size(TfrmMandant::DefaultOptions));
        if (!muster)
            return;
        TIBSQL &update = Prepared(FSession, FStatements,
                                  QStringLiteral("UPDATE KVR_BEWOPT SET UEBERNAHME = 1 WHERE MANDANTID = :MANDANTID "
                                                 "AND FELDNAME IN ('ANFANGSDATUM', 'ENDDATUM', 'KOSTENSTELLE')"));
        update.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
        update.ExecQuery();
    }

    template <std::size_t N>
    std::vector<qint64> WriteNamed(const QString &table, const QString &numberColumn, qint64 client,
                                   const TNamed (&rows)[N])
    {
        // Table and column names cannot be SQL parameters and are put into the text. They must
        // stay fixed names from the callers, while the values go through parameters.
        TIBSQL &insert = Prepared(FSession, FStatements,
                                  QStringLiteral("INSERT INTO %1 (ID, AKTIV, %2, BEZEICHNUNG, MANDANTID, IMPORTIERT) "
                                                 "VALUES (:ID, 1, :NUMMER, :BEZEICHNUNG, :MANDANTID, 0)")
                                      .arg(table, numberColumn));
        std::vector<qint64> ids;
        const qint64 first = Reserve(qint64(N));
        for (std::size_t i = 0; i < N; ++i) {
            // The IDs are returned in the order of the rows, which lets WriteRows pick one by
            // position.
            ids.push_back(first + qint64(i));
            insert.ParamByName(QStringLiteral("ID")).SetAsInt64(ids.back());
            insert.ParamByName(QStringLiteral("NUMMER")).SetAsString(QString::fromLatin1(rows[i].Number));
            insert.ParamByName(QStringLiteral("BEZEICHNUNG")).SetAsString(QString::fromUtf8(rows[i].Name));
            insert.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
            insert.ExecQuery();
        }
        return ids;
    }

    void WriteWageTypes(TClientKeys &keys)
    {
        TIBSQL &insert = Prepared(FSession, FStatements,
                                  QStringLiteral("INSERT INTO KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, VERARBKZ, "
                                                 "BUCHART, FAKTOR, VSVORSCHLAGEN, VS, SVPFL, EINMALZAHL, MANDANTID, "
                                                 "IMPORTIERT) VALUES (:ID, :LOHNART, :BEZEICHNUNG, 'Brutto', :VERARBKZ, "
                                                 ":BUCHART, :FAKTOR, 0, 0, 1, 0, :MANDANTID, 0)"));
        const qint64 first = Reserve(WageTypeCount);
        for (int i = 0; i < WageTypeCount; ++i) {
            const TWageType &type = WageTypes[i];
            // Keeps the IDs parallel to WageTypes: entry i is the ID of WageTypes[i], which is how
            // WriteRows turns the result of WageTypeOf into a reference.
            keys.WageTypes.push_back(first + i);
            insert.ParamByName(QStringLiteral("ID")).SetAsInt64(keys.WageTypes.back());
            // Stored right-aligned in ten characters, as the program keeps them.
            insert.ParamByName(QStringLiteral("LOHNART")).SetAsString(PadLeft(QString::fromLatin1(type.Number), 10));
            insert.ParamByName(QStringLiteral("BEZEICHNUNG")).SetAsString(QString::fromUtf8(type.Name));
            insert.ParamByName(QStringLiteral("VERARBKZ")).SetAsString(QString::fromLatin1(type.Code));
            insert.ParamByName(QStringLiteral("BUCHART")).SetAsString(QString::fromLatin1(type.Kind));
            insert.ParamByName(QStringLiteral("FAKTOR")).SetAsNumeric(TNumeric{type.FactorCents, 2});
            insert.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(keys.Client);
            insert.ExecQuery();
        }
        FCounts.WageTypes += WageTypeCount;
    }

    // The employees of a client in month M: numbers 1001 on, the first
    // client's 1001 being "Muster, Max". Their IDs, in number order.
    std::vector<qint64> WriteEmployees(qint64 client, int m, int count, bool muster)
    {
        // Made at the first call and used again for every month and both clients. The statement
        // belongs to FStatements; the member only points to it.
        if (!FEmployeeInsert)
            FEmployeeInsert = &Prepared(
                FSession, FStatements,
                QStringLiteral("INSERT INTO KVR_PERSONAL (ID, AKTIV, PERSONALNR, ANREDE, NAME, VORNAME, STRASSE, "
                               "HAUSNUMMER, PLZ, ORT, GEBDATUM, EINTRITT, ABRMONAT, MANDANTID, IMPORTIERT) VALUES (:ID, "
                               "1, :PERSONALNR, :ANREDE, :NAME, :VORNAME, :STRASSE, :HAUSNUMMER, :PLZ, :ORT, :GEBDATUM, "
                               ":EINTRITT, :ABRMONAT, :MANDANTID, 0)"));
        TIBSQL &insert = *FEmployeeInsert;
        std::vector<qint64> ids;
        const qint64 first = Reserve(count);
        for (int e = 0; e < count; ++e) {
            // The second client's people are others than the first's.
            const int who = muster ? e : e + 7;
            const TFirstName &firstName = FirstNames[who % int(std::size(FirstNames))];
            const TPlace &place = Places[who % int(std::size(Places))];
            // Replaces the name and form of address of the first employee only. Address and dates
            // still follow the formula, and the form of address must be set because the first
            // entry of FirstNames is a "Frau".
            const bool max = muster && e == 0;
            ids.push_back(first + e);
            insert.ParamByName(QStringLiteral("ID")).SetAsInt64(ids.back());
            // The number and the personal data depend on the position and not on the month, so
            // 1001 is the same person in each month although the ID differs.
            insert.ParamByName(QStringLiteral("PERSONALNR")).SetAsString(QString::number(1001 + e));
            insert.ParamByName(QStringLiteral("ANREDE")).SetAsString(QString::fromLatin1(max ? "Herr" : firstName.Anrede));
            // The step of 7 has no factor in common with the 30 surnames, so all of them are used,
            // and a pair of first name and surname returns only after 330 people. The second
            // client's first employee has who = 7: 49 % 30 = 19, which makes "Andreas Zimmermann".
            insert.ParamByName(QStringLiteral("NAME"))
                .SetAsString(max ? QStringLiteral("Muster")
                                 : QString::fromUtf8(Surnames[(who * 7) % int(std::size(Surnames))]));
            insert.ParamByName(QStringLiteral("VORNAME"))
                .SetAsString(max ? QStringLiteral("Max") : QString::fromUtf8(firstName.Name));
            insert.ParamByName(QStringLiteral("STRASSE")).SetAsString(QString::fromUtf8(place.Street));
            insert.ParamByName(QStringLiteral("HAUSNUMMER")).SetAsString(QString::number(1 + who % 120));
            insert.ParamByName(QStringLiteral("PLZ")).SetAsString(QString::fromLatin1(place.Plz));
            insert.ParamByName(QStringLiteral("ORT")).SetAsString(QString::fromUtf8(place.Ort));
            // Steps of 397 days within a span of 14600 keep the birthdays of neighbours apart and
            // before the year 2000. For who = 1 this is 1 February 1961.
            insert.ParamByName(QStringLiteral("GEBDATUM")).SetAsDate(QDate(1960, 1, 1).addDays((who * 397) % 14600));
            insert.ParamByName(QStringLiteral("EINTRITT")).SetAsDate(QDate(2000, 1, 1).addDays((who * 53) % 4700));
            insert.ParamByName(QStringLiteral("ABRMONAT")).SetAsInt64(FMonths[std::size_t(m)]);
            insert.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(client);
            insert.ExecQuery();
        }
        FCounts.EmployeeRows += count;
        return ids;
    }

    void WriteRows(const TClientKeys &keys, int m, const std::vector<qint64> &people, int rowsPerMonth, bool muster)
    {
        if (!FRowInsert)
            FRowInsert = &Prepared(
                FSession, FStatements,
                QStringLiteral("INSERT INTO KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, KOSTENSTELLE, "
                               "KOSTENTRAEGER, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                               "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT) VALUES (:ID, :PERSONALNUMMER, :AMONAT, "
                               ":ANFANGSDATUM, :ENDDATUM, :KOSTENSTELLE, :KOSTENTRAEGER, :LOHNART, :ARBEITSTAGE, "
                               ":ARBEITSSTUNDEN, :VERGUETUNG, :UEBERSTUNDEN, :UEBERSTUNDENZUSCHLAG, :MANDANTID, 0)"));
        TIBSQL &insert = *FRowInsert;
        const bool current = m + 1 == FSizes.Months;
        // 1001 "Muster, Max" of the first client has no rows in the current
        // month, so a new user captures the first one.
        const int firstEmployee = muster && current ? 1 : 0;
        // Must match the number of passes through the two loops below, because it sizes the block
        // of IDs that they use up. With 100 employees and 5 rows the first client gets 500 rows in
        // a past month and 495 in the current one.
        const int count = (int(people.size()) - firstEmployee) * rowsPerMonth;
        // Happens with 0 rows per employee, or when the first client has just one employee and the
        // month is the current one. Reserve must not be called with 0.
        if (count <= 0)
            return;
        qint64 id = Reserve(count);
        const QDate start = MonthStart(m);
        const int days = start.daysInMonth();
        const auto amount = [&insert](const char *name, qint64 cents) {
            insert.ParamByName(QString::fromLatin1(name)).SetAsNumeric(TNumeric{cents, 2});
        };
        for (int e = firstEmployee; e < int(people.size()); ++e) {
            for (int r = 0; r < rowsPerMonth; ++r) {
                const int wageType = WageTypeOf(e, m, r);
                const TAmounts a = AmountsFor(wageType, e, r);
                // The first row is the pay and covers the whole month. The others start on a day
                // spread by row and employee, and the remainder keeps it inside the month: in
                // February 2014, e = 2 and r = 1 give offset 7, the 8th.
                const QDate from = r == 0 ? start : start.addDays((r * 5 + e) % days);
                // A later row lasts one to three days and is cut off at the month's end: in
                // February 2014, e = 2 and r = 5 start on the 28th and would end on 2 March, so
                // they end on the 28th.
                const QDate to = r == 0 ? start.addDays(days - 1) : std::min(from.addDays(r % 3), start.addDays(days - 1));
                insert.ParamByName(QStringLiteral("ID")).SetAsInt64(id++);
                insert.ParamByName(QStringLiteral("PERSONALNUMMER")).SetAsInt64(people[std::size_t(e)]);
                insert.ParamByName(QStringLiteral("AMONAT")).SetAsInt64(FMonths[std::size_t(m)]);
                insert.ParamByName(QStringLiteral("ANFANGSDATUM")).SetAsDate(from);
                insert.ParamByName(QStringLiteral("ENDDATUM")).SetAsDate(to);
                // An employee of the first client keeps one cost centre in every row and month;
                // the second client books everything on its first one.
                insert.ParamByName(QStringLiteral("KOSTENSTELLE"))
                    .SetAsInt64(keys.CostCentres[std::size_t(muster ? e % int(keys.CostCentres.size()) : 0)]);
                TIBXSQLVAR &unit = insert.ParamByName(QStringLiteral("KOSTENTRAEGER"));
                // Rows 1, 4, 7 and so on carry a cost unit. The others have to clear the
                // parameter, since the statement is used again and would otherwise store the unit
                // of an earlier row.
                if (r % 3 == 1)
                    unit.SetAsInt64(keys.CostUnits[std::size_t((e + r) % int(keys.CostUnits.size()))]);
                else
                    unit.Clear();
                // Links the row to the wage type whose amounts were computed above; both must come
                // from the same wageType.
                insert.ParamByName(QStringLiteral("LOHNART")).SetAsInt64(keys.WageTypes[std::size_t(wageType)]);
                amount("ARBEITSTAGE", a.M);
                amount("ARBEITSSTUNDEN", a.H);
                amount("VERGUETUNG", a.V);
                amount("UEBERSTUNDEN", a.U);
                amount("UEBERSTUNDENZUSCHLAG", a.Z);
                insert.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(keys.Client);
                insert.ExecQuery();
            }
        }
        FCounts.Rows += count;
    }

    // A note for every 25th employee of a past month.
    void WriteNotes(int m, const std::vector<qint64> &people)
    {
        // Unlike the other inserts this one draws its ID inside the statement, because no later
        // record refers to a note.
        if (!FNoteInsert)
            FNoteInsert = &Prepared(FSession, FStatements,
                                    QStringLiteral("INSERT INTO KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, "
                                                   "ART, NACHRICHT) VALUES (GEN_ID(NEXTID, 1), :PERSONALID, "
                                                   ":ABRECHNUNGSMONATID, 'Aufgabe', :NACHRICHT)"));
        TIBSQL &insert = *FNoteInsert;
        // The start moves on with the month so that the notes reach different people: month 3
        // takes positions 3, 28 and 53. A list shorter than the start gets no note.
        for (int e = m % 25; e < int(people.size()); e += 25) {
            insert.ParamByName(QStringLiteral("PERSONALID")).SetAsInt64(people[std::size_t(e)]);
            insert.ParamByName(QStringLiteral("ABRECHNUNGSMONATID")).SetAsInt64(FMonths[std::size_t(m)]);
            // The step of 25 is a multiple of the five texts, so the notes of one month share a
            // text and the text changes with the month: in month 3, positions 3 and 28 both give
            // 1.
            insert.ParamByName(QStringLiteral("NACHRICHT"))
                .SetAsString(QString::fromUtf8(NoteTexts[(e + m) % int(std::size(NoteTexts))]));
            insert.ExecQuery();
            ++FCounts.Notes;
        }
    }

    // The first client and the newest month are the current ones; every
    // other setting keeps the value the new database was seeded with.
    void WriteSettings()
    {
        // Works on the database itself and not on the writer's session, whose transaction is
        // already finished at this point.
        TIBValueList store(&FDb);
        KvrEinstellung::WriteId(store, KvrEinstellung::Mandant, FCounts.ClientID);
        KvrEinstellung::WriteId(store, KvrEinstellung::Abrechnungsmonat, FCounts.CurrentMonthID);
        store.UpdateFile();
    }

    TQORIbDb &FDb;
    KvrDemoData::TSizes FSizes;
    // Declared before FStatements so that it is destroyed after it: the statements go while the
    // transaction they point to still exists.
    BenchTable::Session FSession;
    std::vector<std::unique_ptr<TIBSQL>> FStatements;
    // This and the two pointers below own nothing. Null means that the statement has not been
    // needed yet.
    TIBSQL *FEmployeeInsert = nullptr;
    TIBSQL *FRowInsert = nullptr;
    TIBSQL *FNoteInsert = nullptr;
    std::vector<qint64> FMonths;
    KvrDemoData::TCounts FCounts;
};

} // namespace

// Gives the message for the first size out of range, or an empty string when all are accepted.
// Employees and months start at 1, as the writer needs a newest month and a non-empty block of
// IDs, while 0 rows are allowed.
QString KvrDemoData::RefusedSizes(const TSizes &sizes)
{
    if (sizes.Employees < 1 || sizes.Employees > MaxEmployees)
        return QStringLiteral("Die Zahl der Mitarbeiter muss zwischen 1 und %1 liegen.").arg(MaxEmployees);
    if (sizes.Months < 1 || sizes.Months > MaxMonths)
        return QStringLiteral("Die Zahl der Monate muss zwischen 1 und %1 liegen.").arg(MaxMonths);
    if (sizes.RowsPerEmployeeMonth < 0 || sizes.RowsPerEmployeeMonth > MaxRowsPerEmployeeMonth)
        return QStringLiteral("Die Zahl der Bewegdaten je Mitarbeiter und Monat muss zwischen 0 und %1 liegen.")
            .arg(MaxRowsPerEmployeeMonth);
    return QString();
}

// Only the client table counts; months or settings already present do not make a database filled.
// The query runs in a transaction of its own that ends with the session, and a database without
// this table makes it throw.
bool KvrDemoData::HoldsClients(TQORIbDb &db)
{
    BenchTable::Session s(db);
    Exec(s.sql, QStringLiteral("SELECT COUNT(*) AS ANZAHL FROM KVR_MANDANTEN"));
    return s.sql.FieldByName(QStringLiteral("ANZAHL")).AsInt64() != 0;
}

KvrDemoData::TCounts KvrDemoData::Fill(TQORIbDb &db, const TSizes &sizes)
{
    const QString refused = RefusedSizes(sizes);
    if (!refused.isEmpty())
        throw Exception(refused);
    // Checked before anything is written, because the settings come after the commit: a wrong
    // prefix noticed only there would leave the records stored without a matching current client
    // and month.
    if (TIBValueList::SectionPrefix != QLatin1String("KVR"))
        throw Exception(QStringLiteral("Die Einstellungen des Programms (Bereich \"KVR\") sind nicht eingerichtet."));
    return TWriter(db, sizes).Write();
}
