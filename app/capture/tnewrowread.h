#pragma once
// What a new row takes from the server, read in one statement: the month's
// first day, the employee's last row of the month, and what the look-ups of
// that row's numbers find (the names shown beside them, the wage type's
// booking kind, processing code and factor).

#include <QDate>
#include <QMap>
#include <QString>

struct TNewRowRead
{
    // Invalid without the month's row.
    QDate First;
    bool LastRow = false;
    // The last row's numbers and amounts by column.
    QMap<QString, QString> Texts;
    QMap<QString, double> Values;
    // By kind of look-up, as TCaptureLookups::LookupBezeichnung finds them.
    QString Names[3];
    bool LohnartFound = false;
    QString Buchart;
    QString Verarbkz;
    // Scaled by 100.
    qint64 Faktor = 0;
};
