/*
 * Turns names, addresses, result codes and byte counts into what the backup dialog shows or
 * decides on, and builds the small widgets it needs. None of the functions keeps state between
 * calls, and the widgets made here belong to the parent passed in. The result of a mail send is a
 * number whose text comes from MapiErrorText. The two progress functions reduce 64-bit byte counts
 * to values that an int progress bar can take.
 */
#include "framework/db/backupdialogs/qoribbackupdlg.h"

#include "framework/db/backupdialogs/tqoribbrdatabasesenumerator.h"
#include "framework/forms/tqorlabel.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/win/imailsender.h"
#include "platform/win/poweroff.h"

#include <QPlainTextEdit>
#include <QToolButton>
#include <QWidget>

#include <limits>

QString NormalizeBackupName(const QString &name, const TqorIBBRDatabases &databases)
{
    QString result = name;
    // The extension has to go first, because a postfix is recognised only at the very end. With
    // prefix "A_" and postfix "_X", "A_Daten_X.BAK" becomes "A_Daten_X", then "Daten_X", then
    // "Daten".
    if (result.endsWith(QStringLiteral(".bak"), Qt::CaseInsensitive))
        result.chop(4);
    TqorIBBRDatabasesEnumerator prefixes(databases);
    while (prefixes.MoveNext()) {
        const QString prefix = prefixes.GetCurrent()->BackupPrefix;
        // The comparison is case-sensitive, unlike the one for ".bak". At most one prefix is
        // removed, so the order of the databases decides between prefixes that begin alike.
        if (!prefix.isEmpty() && result.startsWith(prefix)) {
            result.remove(0, prefix.size());
            break;
        }
    }
    TqorIBBRDatabasesEnumerator postfixes(databases);
    while (postfixes.MoveNext()) {
        const QString postfix = postfixes.GetCurrent()->BackupPostfix;
        // Just the first occurrence is looked at: for "a_x_b_x" and postfix "_x" it is at 1, and 1
        // + 2 is not the length 7, so the name stays whole.
        const qsizetype at = postfix.isEmpty() ? -1 : result.indexOf(postfix);
        if (at >= 0 && at + postfix.size() == result.size()) {
            result.truncate(at);
            break;
        }
    }
    return result;
}

QStringList BackupBarTexts(bool validate, int target)
{
    // The order is that of the bars, entry i belonging to bar i + 1. Without validation each later
    // bar moves down by one: the burn bar of a disc run is number 6 with it and number 5 without.
    QStringList texts{QStringLiteral("Datenbank sichern")};
    if (validate)
        texts << QStringLiteral("Sicherung überprüfen");
    texts << QStringLiteral("Komprimieren") << QStringLiteral("Sicherung speichern");
    if (target == btDisc)
        texts << QStringLiteral("Brennen vorbereiten") << QStringLiteral("Sicherung brennen");
    else if (target == btMail)
        texts << QStringLiteral("Sicherung als E-Mail versenden");
    return texts;
}

TQORLabel *NewCaptionLabel(const QString &text, QWidget *parent, QWidget *buddy)
{
    auto *label = new TQORLabel(parent);
    label->setText(text);
    label->setBuddy(buddy);
    return label;
}

QToolButton *NewFileButton(const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Datensicherungsdatei suchen"));
    return button;
}

QPlainTextEdit *NewErrorMemo(QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("MemoFehler"));
    memo->setReadOnly(true);
    QFont font(QStringLiteral("Courier New"), 8);
    // The style hint makes Qt pick another fixed-width font where Courier New is not installed.
    font.setStyleHint(QFont::Monospace);
    memo->setFont(font);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

void EnableControls(QWidget *parent, bool enabled)
{
    // Each level handles its direct children and recurses for the rest; Parent itself keeps its
    // state. Every descendant is set explicitly, so a widget that was disabled for a reason of its
    // own comes back enabled after a pass with true.
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        EnableControls(child, enabled);
        child->setEnabled(enabled);
    }
}

bool IsValidEmailAddress(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
                             || u == u'-' || u == u'.' || u == u'/' || u == u'@' || u == u'_';
        if (!allowed)
            return false;
    }
    // A missing "@" gives -1 and fails the first test, as does "@b" with 0. For "a@" the position
    // 1 is not below 2 - 1, while "a@b" passes with 1 < 2.
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    return at > 0 && at < text.size() - 1;
}

QStringList SplitRecipients(const QString &text)
{
    return SplitDelimited(text);
}

int SendMailWithAttachments(const QString &subject, const QString &body, const QStringList &recipients,
                            const QStringList &files)
{
    IMailSender *sender = RegisteredMailSender();
    // The 1 for a missing sender shares its message with a send the user cancelled; that text
    // names both causes.
    return sender ? sender->Send(subject, body, recipients, files) : 1;
}

QString MapiErrorText(int code)
{
    switch (code) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("Der Sendevorgang wurde durch den Benutzer abgebrochen oder der Windows "
                              "E-Mail-Service ist nicht richtig eingerichtet.");
    case 2:
        return QStringLiteral("Ein oder mehrere Unbekannte Fehler! Senden wird abgebrochen.");
    case 3:
        return QStringLiteral("Ungültiger Login! Senden wird abgebrochen.");
    case 5:
        return QStringLiteral("Nicht genug Arbeitsspeicher zum fortfahren! Senden wird abgebrochen.");
    case 9:
        return QStringLiteral("Zu viele Dateianhänge! Senden wird abgebrochen.");
    case 10:
        return QStringLiteral("Zu viele Empfänger! Senden wird abgebrochen.");
    case 11:
        return QStringLiteral("Anhang nicht gefunden! Senden wird abgebrochen.");
    case 12:
        return QStringLiteral("Anhang konnte nicht geöffnet werden! Senden wird abgebrochen.");
    case 14:
        return QStringLiteral("Ein Empfänger taucht nicht in der Empfängerliste auf! Senden wird abgebrochen.");
    case 15:
        return QStringLiteral("Ungültiger Empfängertyp! Senden wird abgebrochen.");
    case 18:
        return QStringLiteral("Text in der Nachricht war zu lang zum Senden! Senden wird abgebrochen.");
    case 21:
        return QStringLiteral("Doppelter Empfänger! Senden wird abgebrochen.");
    // A code without a text of its own is shown by its number, so every result but 0 yields a
    // message.
    default:
        return QStringLiteral("Es ist der MailAPI Fehler (%1) aufgetreten").arg(code);
    }
}

int CopyProgress(int max, int count, int index, qint64 copied, qint64 size)
{
    // With nothing to copy the bar counts as full; this also keeps the divisions below from
    // dividing by zero.
    if (count <= 0)
        return max;
    // For max 100, 3 files and file 1 half copied: whole is 33, part is 33, the copied half adds
    // 16, so the bar stands at 49. Because of the rounding down, the last file ends at 66 + 33 =
    // 99.
    const int whole = int(double(max) / count * index);
    const int part = max / count;
    const double done = size > 0 ? double(copied) / double(size) : 1.0;
    return whole + int(done * part);
}

void ScaleBurnProgress(qint64 &position, qint64 &total)
{
    constexpr qint64 range = std::numeric_limits<qint32>::max();
    // Both values are divided by the same number, which roughly keeps their ratio: 2,500,000,000
    // of 5,000,000,000 becomes 1 of 2. Smaller totals stay untouched.
    if (total > range) {
        total /= range;
        position /= range;
    }
}

bool ShutdownComputer(QString *error)
{
    return RequestPowerOff(error);
}
