// The backup dialog's routines without widgets: the name rule, the bars of a
// run, the e-mail address rule, the mail result texts, the disc copy's
// progress and the mail send without a registered sender.

#include "framework/db/backupdialogs/qoribbackupdlg.h"
#include "framework/db/backupdialogs/tqoribbrdatabases.h"
#include "platform/win/imailsender.h"
#include "platform/win/remotesession.h"

#include <gtest/gtest.h>

// The table runs one item's prefix "P_" and postfix "_M" against many names. The extension goes
// first, in either letter case and only once, so "x.bak.bak" keeps "x.bak". The prefix counts only
// at the start, so "xP_" stays whole, and a doubled postfix leaves "x_M_M" as it is rather than
// cutting it to "x_M".
TEST(BackupDlgRoutines, NormalizeBackupNameCutsExtensionPrefixAndPostfix)
{
    TqorIBBRDatabases databases;
    // The item is filled through the pointer that Add returns, and the test never deletes it.
    TqorIBBRDatabaseItem *item = databases.Add();
    item->BackupPrefix = QStringLiteral("P_");
    item->BackupPostfix = QStringLiteral("_M");
    struct Case
    {
        const char *name;
        QString expected;
    };
    const Case cases[] = {
        {"x.BAK", QStringLiteral("x")},
        {"x.bak", QStringLiteral("x")},
        {"P_x_M.bak", QStringLiteral("x")},
        {"x_M_M", QStringLiteral("x_M_M")},
        {"x_M", QStringLiteral("x")},
        {"xP_", QStringLiteral("xP_")},
        {"x.bak.bak", QStringLiteral("x.bak")},
        {"KVR_Datensicherung_2014-03-05.bak", QStringLiteral("KVR_Datensicherung_2014-03-05")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The collection goes in with the name because prefix and postfix belong to its items:
        // "P_x_M.bak" becomes "P_x_M", then "x".
        EXPECT_EQ(NormalizeBackupName(QString::fromUtf8(c.name), databases), c.expected);
    }
}

// Two choices shape the list: the check inserts its bar directly after the first one, and the
// target adds its own bars at the end, two for a disc and one for mail. The order matters, as the
// whole lists are compared.
TEST(BackupDlgRoutines, BarsOfARun)
{
    struct Case
    {
        const char *name;
        bool validate;
        int target;
        QStringList bars;
    };
    const Case cases[] = {
        {"file with check", true, btFile,
         {"Datenbank sichern", "Sicherung überprüfen", "Komprimieren", "Sicherung speichern"}},
        {"file without check", false, btFile, {"Datenbank sichern", "Komprimieren", "Sicherung speichern"}},
        {"disc", false, btDisc,
         {"Datenbank sichern", "Komprimieren", "Sicherung speichern", "Brennen vorbereiten", "Sicherung brennen"}},
        {"mail", true, btMail,
         {"Datenbank sichern", "Sicherung überprüfen", "Komprimieren", "Sicherung speichern",
          "Sicherung als E-Mail versenden"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackupBarTexts(c.validate, c.target), c.bars);
        // Bar 0 counts the databases: 5 bars with the check, 4 without.
        if (c.target == btFile) {
            // The returned texts leave out the bar for the databases, hence the added 1: 4 texts +
            // 1 = 5 with the check, 3 + 1 = 4 without. Disc and mail are left out here because
            // their extra bars change the sum.
            EXPECT_EQ(BackupBarTexts(c.validate, c.target).size() + 1, c.validate ? 5 : 4);
        }
    }
}

// The rule looks at characters and at the place of "@", not at real address syntax. Blanks,
// umlauts and "+" fail, and something must stand before and after the "@". A second "@" passes, as
// do "-", "_", "." and "/", even with a domain as short as "f.g".
TEST(BackupDlgRoutines, EmailAddressRule)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"", false},
        {"max mustermann@firma.de", false},
        {"müller@firma.de", false},
        {"max+1@firma.de", false},
        {"firma.de", false},
        {"@firma.de", false},
        {"max@", false},
        {"max@firma.de", true},
        {"max@firma@de", true},
        {"a-b_c/d.e@f.g", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The text is decoded as UTF-8 so that "ü" reaches the rule as one letter and not as two
        // stray bytes.
        EXPECT_EQ(IsValidEmailAddress(QString::fromUtf8(c.text)), c.valid);
    }
}

// Semicolon and blank both separate recipients, so one typed line may use either of them.
TEST(BackupDlgRoutines, RecipientsSplitLikeDelimitedText)
{
    EXPECT_EQ(SplitRecipients(QStringLiteral("a@b.de;c@d.de")), QStringList({"a@b.de", "c@d.de"}));
    EXPECT_EQ(SplitRecipients(QStringLiteral("a@b.de c@d.de")), QStringList({"a@b.de", "c@d.de"}));
    // A trailing ";" makes an empty recipient, which no address rule passes.
    EXPECT_EQ(SplitRecipients(QStringLiteral("a@b.de;")), QStringList({"a@b.de", ""}));
}

// Code 0 gives an empty text, which means there is nothing to report. Known codes have a sentence
// of their own, and others such as 4 and 26 share a general one that carries the number, so a gap
// in the table still tells the user which code came back.
TEST(BackupDlgRoutines, MapiErrorTexts)
{
    struct Case
    {
        int code;
        const char *text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "Der Sendevorgang wurde durch den Benutzer abgebrochen oder der Windows E-Mail-Service ist nicht richtig "
            "eingerichtet."},
        {2, "Ein oder mehrere Unbekannte Fehler! Senden wird abgebrochen."},
        {3, "Ungültiger Login! Senden wird abgebrochen."},
        {5, "Nicht genug Arbeitsspeicher zum fortfahren! Senden wird abgebrochen."},
        {9, "Zu viele Dateianhänge! Senden wird abgebrochen."},
        {10, "Zu viele Empfänger! Senden wird abgebrochen."},
        {11, "Anhang nicht gefunden! Senden wird abgebrochen."},
        {12, "Anhang konnte nicht geöffnet werden! Senden wird abgebrochen."},
        {14, "Ein Empfänger taucht nicht in der Empfängerliste auf! Senden wird abgebrochen."},
        {15, "Ungültiger Empfängertyp! Senden wird abgebrochen."},
        {18, "Text in der Nachricht war zu lang zum Senden! Senden wird abgebrochen."},
        {21, "Doppelter Empfänger! Senden wird abgebrochen."},
        {4, "Es ist der MailAPI Fehler (4) aufgetreten"},
        {26, "Es ist der MailAPI Fehler (26) aufgetreten"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(MapiErrorText(c.code), QString::fromUtf8(c.text));
    }
}

TEST(BackupDlgRoutines, WithoutASenderMailCannotBeSent)
{
    // This is the precondition of the next check: with a sender registered in this process the
    // call could reach it, and the result would say nothing about the missing one. The assertion
    // ends the test before anything is sent.
    ASSERT_EQ(RegisteredMailSender(), nullptr);
    // The recipient is a valid address, so the 1 comes from the missing sender. It is the code
    // whose text in MapiErrorText speaks of a cancelled send or a mail service that is not set up.
    EXPECT_EQ(SendMailWithAttachments(QStringLiteral("Betreff"), QString(), {QStringLiteral("a@b.de")}, {}), 1);
}

// The position is (index + copied / size) / count of the maximum. Half of the second of two files
// gives (1 + 0.5) / 2 of 100 = 75.
TEST(BackupDlgRoutines, CopyProgressCountsWholeFilesAndTheCopiedPart)
{
    struct Case
    {
        const char *name;
        int count;
        int index;
        qint64 copied;
        qint64 size;
        int position;
    };
    // The last case has size 0, where the share cannot be divided out. The file counts as fully
    // copied, (1 + 1) / 2 of 100 = 100, so the bar still reaches its end.
    const Case cases[] = {
        {"start of the first of two", 2, 0, 0, 1000, 0},
        {"half of the first of two", 2, 0, 500, 1000, 25},
        {"half of the second of two", 2, 1, 500, 1000, 75},
        {"an empty file is copied at once", 2, 1, 0, 0, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CopyProgress(100, c.count, c.index, c.copied, c.size), c.position);
    }
}

TEST(BackupDlgRoutines, BurnProgressBeyondThe32BitRangeIsScaled)
{
    qint64 position = 3000000000LL;
    qint64 total = 6000000000LL;
    // Both values are changed in place and divided by the same number, which keeps their ratio
    // roughly intact.
    ScaleBurnProgress(position, total);
    // Whole-number division by the largest signed 32-bit value leaves 2 for the total and 1 for
    // the position, so the bar moves in very coarse steps.
    EXPECT_EQ(total, 6000000000LL / 2147483647LL);
    EXPECT_EQ(position, 3000000000LL / 2147483647LL);
    // A total that fits into 32 bits must come back unchanged, as dividing 10 and 5 would turn
    // both into 0.
    qint64 smallPosition = 5;
    qint64 smallTotal = 10;
    ScaleBurnProgress(smallPosition, smallTotal);
    EXPECT_EQ(smallTotal, 10);
    EXPECT_EQ(smallPosition, 5);
}

TEST(BackupDlgRoutines, RemoteSessionsAreToldByTheirEnvironment)
{
    struct Case
    {
        const char *variable;
        const char *value;
        bool remote;
    };
    // A variable counts only when it has a value: SSH_CONNECTION set to an empty text is a local
    // session. DISPLAY alone tells nothing, since a local desktop sets it too.
    const Case cases[] = {
        {nullptr, nullptr, false},
        {"SSH_CONNECTION", "10.0.0.2 51000 10.0.0.1 22", true},
        {"SSH_CLIENT", "10.0.0.2 51000 22", true},
        {"XRDP_SESSION", "1", true},
        {"SSH_CONNECTION", "", false},
        {"DISPLAY", ":0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "none");
        // A default-constructed environment is empty and does not copy the one of the process, so
        // the result stays the same when the tests themselves run over SSH.
        QProcessEnvironment environment;
        if (c.variable)
            environment.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
        EXPECT_EQ(IsRemoteSession(environment), c.remote);
    }
}
