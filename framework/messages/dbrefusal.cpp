#include "framework/messages/dbrefusal.h"

#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/eiberror.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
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
    // The connection closed under the first request, before the server
    // took it: the network or the server went in that moment.
    {335544421, TDbRefusal::ConnectionLost}, // connection rejected by remote interface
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

namespace {

// A lost connection has been told since the program last waited for events.
bool LossTold = false;

} // namespace

void ShowDbError(const std::exception &error, const QString &known)
{
    // The loss of the connection fails whatever the action still does on
    // it: the first statement to find it is told, the rest of the same
    // action is the same failure. The next event, the next action of the
    // clerk, may tell it again.
    const bool loss = known.isEmpty() && DbRefusalOf(error) == TDbRefusal::ConnectionLost;
    if (loss) {
        if (LossTold)
            return;
        LossTold = true;
    }
    const auto told = qScopeGuard([loss] {
        if (loss && QCoreApplication::instance())
            QTimer::singleShot(0, QCoreApplication::instance(), [] { LossTold = false; });
        else if (loss)
            LossTold = false;
    });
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
