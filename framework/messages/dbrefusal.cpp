#include "framework/messages/dbrefusal.h"

#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/eiberror.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// The engine's first error codes and what they mean here.
struct TCode
{
    qint64 Code;
    TDbRefusal Refusal;
};

constexpr TCode Codes[] = {
    {335544721, TDbRefusal::ConnectionLost}, // network error
    {335544726, TDbRefusal::ConnectionLost}, // error reading data from the connection
    {335544727, TDbRefusal::ConnectionLost}, // error writing data to the connection
    {335544856, TDbRefusal::ConnectionLost}, // connection shutdown
    {335544528, TDbRefusal::ConnectionLost}, // database shutdown
    {335544336, TDbRefusal::LockConflict},   // deadlock
    {335544345, TDbRefusal::LockConflict},   // lock conflict on no wait transaction
    {335544451, TDbRefusal::LockConflict},   // update conflicts with concurrent update
    {335544466, TDbRefusal::ForeignKey},     // violation of FOREIGN KEY constraint
    {335544665, TDbRefusal::UniqueKey},      // violation of PRIMARY or UNIQUE KEY constraint
    {335544349, TDbRefusal::UniqueKey},      // attempt to store duplicate value in unique index
};

} // namespace

TDbRefusal DbRefusalOf(const std::exception &error)
{
    const auto *engine = dynamic_cast<const EIBInterBaseError *>(&error);
    if (!engine)
        return TDbRefusal::Other;
    const auto found = std::find_if(std::begin(Codes), std::end(Codes),
                                    [engine](const TCode &code) { return code.Code == engine->IBErrorCode(); });
    return found == std::end(Codes) ? TDbRefusal::Other : found->Refusal;
}

QString DbRefusalText(TDbRefusal refusal)
{
    switch (refusal) {
    case TDbRefusal::ConnectionLost:
        return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen. Sobald der Server wieder "
                              "erreichbar ist, können Sie den Vorgang wiederholen.");
    case TDbRefusal::LockConflict:
        return QStringLiteral("Der Datensatz wird gerade an einem anderen Arbeitsplatz geändert. Bitte versuchen "
                              "Sie es erneut.");
    case TDbRefusal::ForeignKey:
        return QStringLiteral("Der Datensatz verweist auf Daten, die inzwischen gelöscht wurden, oder wird noch "
                              "von anderen Daten verwendet.");
    case TDbRefusal::UniqueKey:
        return QStringLiteral("Der Datensatz ist bereits vorhanden.");
    case TDbRefusal::Other:
        break;
    }
    return QString();
}

void ShowDbError(const std::exception &error, const QString &known)
{
    QString text = known.isEmpty() ? DbRefusalText(DbRefusalOf(error)) : known;
    if (text.isEmpty())
        text = QStringLiteral("Es ist ein Fehler aufgetreten.");
    const auto *message = dynamic_cast<const Exception *>(&error);
    ErrorDlgDetails(text, message ? message->Message() : QString::fromUtf8(error.what()));
}

void RetryWhileLocked(const std::function<void()> &attempt, int attempts, int pause)
{
    for (int tried = 1;; ++tried) {
        try {
            attempt();
            return;
        } catch (const std::exception &e) {
            if (DbRefusalOf(e) != TDbRefusal::LockConflict || tried >= attempts)
                throw;
        }
        QEventLoop wait;
        QTimer::singleShot(pause, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
}
