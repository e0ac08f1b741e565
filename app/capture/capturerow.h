#pragma once
// What the capture frame's files share about a movement row: its ten input
// fields in the order of their checks, and how a row or note being typed is
// told changed and written from its controls.

#include <QString>
#include <QStringList>

class TDataSet;
class TDataSource;

namespace CaptureRow {

enum class TFeldArt { Datum, Nummer, Betrag };

// The ten capture fields in the order of their checks: the option's
// FELDNAME (also the editor's name), the row's field it edits, and the
// message when a required one is missing.
struct TFeld
{
    const char *FeldName;
    const char *DataField;
    TFeldArt Art;
    const char *Meldung;
};

inline constexpr TFeld Felder[] = {
    {"ANFANGSDATUM", "ANFANGSDATUM", TFeldArt::Datum, "Anfangsdatum muss angegeben werden."},
    {"ENDDATUM", "ENDDATUM", TFeldArt::Datum, "Enddatum muss angegeben werden."},
    {"KOSTENSTELLE", "KSTNUMMER", TFeldArt::Nummer, "Kostenstelle muss angegeben werden."},
    {"KOSTENTRAEGER", "KTRNUMMER", TFeldArt::Nummer, "Kostenträger muss angegeben werden."},
    {"LOHNART", "LOHNARTNUMMER", TFeldArt::Nummer, "Lohnart muss angegeben werden."},
    {"ARBEITSMENGE", "ARBEITSTAGE", TFeldArt::Betrag, ""},
    {"ARBEITSSTUNDEN", "ARBEITSSTUNDEN", TFeldArt::Betrag, ""},
    {"VERGUETUNG", "VERGUETUNG", TFeldArt::Betrag, ""},
    {"UEBERSTUNDEN", "UEBERSTUNDEN", TFeldArt::Betrag, ""},
    {"UEBERSTUNDENZUSCHLAG", "UEBERSTUNDENZUSCHLAG", TFeldArt::Betrag, ""},
};

const TFeld *FindFeld(const QString &feldName);

// A dataset in edit or insert state holds a change, in its fields or still
// in a control that writes its text only when it is left.
bool Changed(const TDataSet &dataSet, const TDataSource &source);

// Text still in a control counts as typed: it goes into the fields first.
// False when a control or a field refused it (the clerk was told).
bool WriteControls(TDataSet &dataSet);

// The fields a clerk types into a row: a stored row that holds them as
// typed is his.
QStringList TypedRowFields();

} // namespace CaptureRow
