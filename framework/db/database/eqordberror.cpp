/*
 * Builds the fixed German messages of the database exceptions and hands them to the base class.
 * Only the database name and the two dialect numbers are filled in at run time; handlers
 * distinguish the cases by class.
 */
#include "framework/db/database/eqordberror.h"

EQORDBUpdateManyUserError::EQORDBUpdateManyUserError(const QString &databaseName)
    : EQORDBUpdateError(QStringLiteral("Die Datenbank \"%1\"\n\rkonnte nicht aktualisiert werden, da mehrere Anwender "
                                       "zur Zeit bei ihr angemeldet sind.").arg(databaseName))
{
}

// Shares the base EQORDBUpdateError with the many-users case, so one handler for that base catches
// both.
EQORDBUpdateProgTooOldError::EQORDBUpdateProgTooOldError()
    : EQORDBUpdateError(QStringLiteral("Sie haben eine veraltete Programmversion, die nicht zur verwendeten Datenbank "
                                       "passt.\rFühren Sie ein Update auf eine aktuelle Version durch."))
{
}

EQORDBTypeError::EQORDBTypeError()
    : EQORDBError(QStringLiteral("Datenbankprüfung fehlgeschlagen!\rEs ist eine falsche Datenbank hinterlegt, wodurch "
                                 "defekte Daten entstehen können. Bitte prüfen Sie die hinterlegte Datenbank."))
{
}

EQORDBRefreshError::EQORDBRefreshError()
    : EQORDBError(QStringLiteral("Bei der Aktualisierung der Datenbankstruktur traten Fehler auf.\r\rWenden Sie sich an "
                                 "Ihren Support-Mitarbeiter um das Problem zu beheben!"))
{
}

// The arguments fill the placeholders in order, found before expected: (1, 3) reports dialect 1 as
// found and 3 as expected. Swapped arguments would compile without notice.
EQORDBDialectError::EQORDBDialectError(int found, int expected)
    : EQORDBError(QStringLiteral("Die Datenbank kann nicht verwendet werden.\rSQL-Dialekt %1 wurde gefunden, erwartet "
                                 "wurde SQL-Dialekt %2.\r\rBitte wenden Sie sich an Ihren zuständigen Support.")
                      .arg(found)
                      .arg(expected))
{
}
