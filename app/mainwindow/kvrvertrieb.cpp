/*
 * Fills an address record with fixed texts and returns it by value, so each caller gets a copy of
 * its own that it may change.
 */
#include "app/mainwindow/kvrvertrieb.h"

TQORAdressInfo KvrVertrieb()
{
    TQORAdressInfo vertrieb;
    vertrieb.Bezeichnung = QStringLiteral("QOR-Software GmbH");
    vertrieb.Strasse = QStringLiteral("Musterstraße 1");
    vertrieb.Ort = QStringLiteral("12345 Musterstadt");
    vertrieb.Hotline = QStringLiteral("+49 123 456789-0");
    vertrieb.Fax = QStringLiteral("+49 123 456789-9");
    vertrieb.Email = QStringLiteral("support@example.de");
    vertrieb.Webseite = QStringLiteral("https://www.example.de");
    return vertrieb;
}
