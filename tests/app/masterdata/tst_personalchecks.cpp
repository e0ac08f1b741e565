// The employee's number checks as pure functions: the social-insurance
// number against gender and birth date, the tax identification number
// against the accounting month.

#include "app/masterdata/tfrmpersonal.h"
#include "framework/messages/tmessageitem.h"
#include "framework/messages/tmessagelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs tables of sample inputs through two static checks of TfrmPersonal and compares both results
// of each call: the texts it adds to the message list and its bool. Findings turns the list into a
// plain vector, so a missing, additional or reordered text fails the comparison. The checks append
// to the list they are given; the table loops therefore start each case with a new list, while one
// test sends a single filled list through both checks.
const char *const Man = "männlich";
const char *const Woman = "weiblich";

// Keeps the list's order and converts to UTF-8, the encoding in which the sample literals are read
// too, so umlauts compare byte for byte.
std::vector<std::string> Findings(const TMessageList &list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.Count(); ++i)
        texts.push_back(list.GetItem(i).Text.toStdString());
    return texts;
}

struct TVsnrCase
{
    const char *vsnr;
    const char *geschlecht;
    const char *geburtsdatum;
    // The order counts: for J505 and a man, the serial finding has to come before the check digit
    // finding.
    std::vector<std::string> findings; // empty: passes
};

TEST(PersonalChecks, Versicherungsnummer)
{
    // The text quotes the serial, so it fits just the rows with 50 as tenth and eleventh
    // characters, J504 and J505.
    const std::string serialMan =
        "Die Seriennummer \"50\" in der Versicherungsnummer entspricht nicht dem Geschlecht \"männlich\".";
    // Together with the J504 row this pins the border for a woman: serial 50 passes, 49 does not.
    const std::string serialWoman =
        "Die Seriennummer \"49\" in der Versicherungsnummer entspricht nicht dem Geschlecht \"weiblich\".";
    const std::string birthDiffers = "Geburtsdatum in der VSNR und im Personalstamm stimmen nicht überein.";
    const std::string area = "Unzulässige Bereichsnummer bei Versicherungsnummer.";
    const std::string checkDigit = "Falsche Prüfziffer in der Versicherungsnummer.";
    // Most rows change one part of the first, valid row, so a finding can be traced to that part.
    // Some also pin which finding wins: 65981339J003 has day 98 and month 13, yet expects the day
    // finding alone, and a number of blanks counts as missing, not as too short.
    const TVsnrCase cases[] = {
        {"65170839J003", Man, "17.08.1939", {}},
        {"65 170839 J 003", Man, "17.08.1939", {}},
        {"65170839j003", Man, "17.08.1939", {"Ungültiges Zeichen an 9. Stelle im Feld Versicherungsnummer."}},
        {"6517083XJ003", Man, "17.08.1939", {"Ungültiges Zeichen an 8. Stelle im Feld Versicherungsnummer."}},
        {"65170839JX03", Man, "17.08.1939", {"Ungültiges Zeichen an 10. Stelle im Feld Versicherungsnummer."}},
        {"22170839J003", Man, "17.08.1939", {area}},
        {"27170839J003", Man, "17.08.1939", {area}},
        {"90170839J003", Man, "17.08.1939", {area}},
        {"65170839J004", Man, "17.08.1939", {checkDigit}},
        {"65170839J504", Woman, "17.08.1939", {}},
        {"65170839J504", Man, "17.08.1939", {serialMan}},
        {"65170839J490", Woman, "17.08.1939", {serialWoman}},
        // The serial finding does not spare the check digit.
        {"65170839J505", Man, "17.08.1939", {serialMan, checkDigit}},
        {"65170839J003", Man, "18.08.1939", {birthDiffers}},
        {"6517083J003", Man, "17.08.1939", {"Ungültige Länge der Versicherungsnummer"}},
        {"   ", Man, "17.08.1939", {"Keine Versicherungsummer eingetragen."}},
        {"65960839J003", Man, "17.08.1939", {"Ungültige Tagesangabe bei Versicherungsnummer."}},
        {"65981339J003", Man, "17.08.1939", {"Ungültige Tagesangabe bei Versicherungsnummer."}},
        {"65171339J003", Man, "17.08.1939", {"Ungültige Monatsangabe bei Versicherungsnummer."}},
        // 97 is read as day 1: a valid date that is not the birth date as written.
        {"65970839J000", Man, "01.08.1939", {birthDiffers}},
        // 45 is day 13 of a second number given on that day.
        {"65450839J008", Man, "13.08.1939", {birthDiffers}},
        {"65300239J003", Man, "30.02.1939", {"Ungültiges Geburtsdatum in der Versicherungsnummer."}},
        {"65290201M009", Man, "29.02.2001", {"Ungültiges Geburtsdatum in der Versicherungsnummer."}},
        {"65290200M008", Man, "29.02.2000", {}},
        {"65010100A005", Man, "01.01.2000", {}},
        {"65170839J003", "divers", "17.08.1939", {"Ungültige Angaben bei Geschlecht"}},
    };
    for (const TVsnrCase &c : cases) {
        // The cases share the same expectations, so a failure needs the inputs to tell which row
        // it belongs to.
        SCOPED_TRACE(std::string(c.vsnr) + " " + c.geschlecht + " " + c.geburtsdatum);
        TMessageList list;
        const bool passed = TfrmPersonal::CheckVSNR(QString::fromUtf8(c.vsnr), QString::fromUtf8(c.geschlecht),
                                                    QString::fromUtf8(c.geburtsdatum), list);
        EXPECT_EQ(Findings(list), c.findings);
        // The bool has to agree with the texts: true exactly when the row expects no finding.
        EXPECT_EQ(passed, c.findings.empty());
    }
}

TEST(PersonalChecks, FindingsAreAddedToWhatTheListHolds)
{
    TMessageList list;
    list.AddError(QStringLiteral("Name fehlt"));
    // True although the list already holds an error: the result speaks for this number, not for
    // the whole list.
    EXPECT_TRUE(TfrmPersonal::CheckVSNR(QStringLiteral("65170839J003"), QStringLiteral("männlich"),
                                        QStringLiteral("17.08.1939"), list));
    // A null string is reported like one of the wrong length and adds its text behind the entry
    // already there.
    EXPECT_FALSE(TfrmPersonal::CheckSteuerID(QString(), QDate(2024, 3, 1), list));
    EXPECT_EQ(Findings(list),
              (std::vector<std::string>{"Name fehlt", "Die Steuer-IdNr muss aus 11 Ziffern bestehen."}));
}

TEST(PersonalChecks, SteuerIdNr)
{
    const QDate march2024(2024, 3, 1);
    // The rows keep pointers into this string, so it must stay alive and unchanged as long as the
    // table is used.
    const std::string faulty = "Die Steuer-IdNr ist fehlerhaft.";
    // Each row allows one finding at most, which also fixes precedence: 06095742719 has both 0 and
    // 7 twice among its first ten digits, yet expects just the leading zero to be reported.
    const struct
    {
        const char *steuerID;
        // The month decides on the first digit: 12345678911 is refused for December 2010 and
        // passes for January 2011, while a number starting with 8 passes in 2010 as well.
        QDate month;
        const char *finding; // empty: passes
    } cases[] = {
        {"86095742719", march2024, ""},
        {"86095742718", march2024, "Die Prüfziffer in der Steuer-IdNr ist falsch."},
        {"", march2024, "Die Steuer-IdNr muss aus 11 Ziffern bestehen."},
        {"8609574271", march2024, "Die Steuer-IdNr muss aus 11 Ziffern bestehen."},
        {"860957427190", march2024, "Die Steuer-IdNr muss aus 11 Ziffern bestehen."},
        {"8609574271A", march2024, "Die Steuer-IdNr darf nur aus Ziffern bestehen."},
        {"06095742719", march2024, "An der 1. Stelle der Steuer-IdNr darf keine 0 stehen."},
        // One digit three times, no digit twice, two digits twice.
        {"86095742778", march2024, faulty.c_str()},
        {"12345678903", march2024, faulty.c_str()},
        {"11345678994", march2024, faulty.c_str()},
        {"12345678911", QDate(2010, 12, 1),
         "An der 1. Stelle der Steuer-IdNr sind nur die Zifferen 4,5,6,7,8,9 zulässig."},
        {"12345678911", QDate(2011, 1, 1), ""},
        {"86095742719", QDate(2010, 12, 1), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.steuerID) + " " + c.month.toString(Qt::ISODate).toStdString());
        TMessageList list;
        const bool passed = TfrmPersonal::CheckSteuerID(QString::fromLatin1(c.steuerID), c.month, list);
        const std::string finding = c.finding;
        EXPECT_EQ(passed, finding.empty());
        // An empty text must become a vector without entries; a vector holding one empty string
        // would not equal an empty list.
        EXPECT_EQ(Findings(list), finding.empty() ? std::vector<std::string>{} : std::vector<std::string>{finding});
    }
}

} // namespace
