/*
 * Loads one client's option rows in FOLGE order and answers by field name from that list alone, so
 * before Read each answer is false.
 */
#include "app/capture/tcaptureoptions.h"

#include "platform/ibx/tibsql.h"

void TCaptureOptions::Read(TIBSQL &sql, qint64 mandantID)
{
    // Emptied first, so a query that throws leaves no previous client's options behind.
    FOptions.clear();
    sql.SetSQL(QStringLiteral("SELECT FELDNAME, BEZEICHNUNG, EINTRAG, EINGEBEN, UEBERNAHME FROM KVR_BEWOPT WHERE "
                              "MANDANTID = :MANDANTID ORDER BY FOLGE"));
    sql.ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(mandantID);
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        TOption option;
        // Find compares exactly; a padded name would not match the plain one.
        option.FeldName = sql.FieldByName(QStringLiteral("FELDNAME")).AsString().trimmed();
        option.Caption = sql.FieldByName(QStringLiteral("BEZEICHNUNG")).AsString();
        option.Shown = sql.FieldByName(QStringLiteral("EINTRAG")).AsInteger() != 0;
        // Only 1 counts: a 2 in EINTRAG shows the field, a 2 here requires nothing.
        option.Required = sql.FieldByName(QStringLiteral("EINGEBEN")).AsInteger() == 1;
        option.CarriedOver = sql.FieldByName(QStringLiteral("UEBERNAHME")).AsInteger() == 1;
        FOptions.append(option);
    }
    sql.Close();
}

bool TCaptureOptions::Required(const QString &feldName) const
{
    const TOption *option = Find(feldName);
    return option && option->Required;
}

bool TCaptureOptions::CarriedOver(const QString &feldName) const
{
    const TOption *option = Find(feldName);
    return option && option->CarriedOver;
}

// The pointer leads into FOptions and holds until the next Read or Clear; of duplicate names the
// lowest FOLGE wins.
const TCaptureOptions::TOption *TCaptureOptions::Find(const QString &feldName) const
{
    for (const TOption &option : FOptions) {
        if (option.FeldName == feldName)
            return &option;
    }
    return nullptr;
}
