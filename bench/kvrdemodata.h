#pragma once
// The demo client database: what a new user tries the program on, and what
// the capture frame's figures are measured on.
//
// Client "Muster GmbH" has its employees (1001 "Muster, Max" first) in every
// accounting month up to 02/2014, which is the current one; cost centres
// (100 "Verwaltung" among them), cost units, one wage type of every booking
// kind the wage computation knows (1 "Stundenlohn" STD first), movement rows
// in every month but none of 1001 in 02/2014, and some notes in the months
// before. Its capture columns are the ten a new client gets, with dates and
// cost centre carried over as well. A small second client "Beispiel KG"
// uses the same numbers (employee 1001, cost centre 100, wage type 1).
//
// Every ID comes from the generator NEXTID, so the program's own inserts
// continue after them. Everything is written in one transaction, and the
// current client and month in the settings store afterwards.

#include <QString>

class TQORIbDb;

class KvrDemoData
{
public:
    struct TSizes
    {
        int Employees = 300;
        int Months = 12; // ending with 02/2014
        int RowsPerEmployeeMonth = 5;
    };

    struct TCounts
    {
        int Clients = 0;
        int Months = 0;
        int Employees = 0;     // of the first client in each month
        int EmployeeRows = 0;  // KVR_PERSONAL, every client and month
        int CostCentres = 0;
        int CostUnits = 0;
        int WageTypes = 0;
        int Options = 0;
        int Rows = 0;
        int Notes = 0;
        qint64 ClientID = 0;
        qint64 CurrentMonthID = 0;
    };

    // The ranges of the sizes, checked by Fill.
    static constexpr int MaxEmployees = 99999;
    static constexpr int MaxMonths = 240;
    static constexpr int MaxRowsPerEmployeeMonth = 1000;

    // Why the sizes cannot be written (a German sentence), empty when they can.
    static QString RefusedSizes(const TSizes &sizes);

    // Whether the database holds a client already.
    static bool HoldsClients(TQORIbDb &db);

    // Fills an open client database that holds no client yet. Throws an
    // Exception with a German message when it already holds one or the
    // sizes are out of range; a failure leaves the database as it was.
    static TCounts Fill(TQORIbDb &db, const TSizes &sizes);
};
