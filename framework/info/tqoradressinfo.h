#pragma once
// The postal and electronic address of a vendor, as the about box shows it.
// Every field is empty by default.

#include <QString>

class TQORAdressInfo
{
public:
    QString Bezeichnung;
    QString Strasse;
    QString Ort;
    QString Hotline;
    QString Fax;
    QString Email;
    QString Webseite;
};
