/*
 * Connects to a Firebird services manager and passes raw queries to it. Attach derives the
 * manager's name from protocol and server, packs the login lines into a parameter block and keeps
 * the handle it gets back. That handle is the state the rest depends on: Query refuses to run
 * without it, and a repeated Attach or Detach returns at once.
 */
#include "platform/ibx/tibcustomservice.h"

#include "platform/ibx/fbapi.h"

using namespace ibx;

TIBCustomService::TIBCustomService(QObject *owner)
    : QObject(owner)
{
}

TIBCustomService::~TIBCustomService()
{
    // A destructor must not throw, so a failed detach ends here.
    if (Active()) {
        try {
            Detach();
        } catch (const Exception &) {
            // nothing is pending on a services connection
        }
    }
}

QString TIBCustomService::ServiceManagerName() const
{
    // With TCP, server "db1/3051" gives "db1/3051:service_mgr". FProtocol is a plain int, so
    // values outside the enum also end in the exception.
    switch (FProtocol) {
    case Local:
        return QStringLiteral("service_mgr");
    case TCP:
        return FServerName + QStringLiteral(":service_mgr");
    default:
        throw EIBClientError(QStringLiteral("Die Verbindungsart %1 wird nicht unterstützt.").arg(FProtocol));
    }
}

void TIBCustomService::Attach()
{
    if (Active())
        return;
    const QByteArray name = ServiceManagerName().toLocal8Bit();
    static const QHash<QString, unsigned char> tags = {
        {QStringLiteral("user_name"), isc_spb_user_name},
        {QStringLiteral("password"), isc_spb_password},
    };
    Xpb spb(Firebird::IXpbBuilder::SPB_ATTACH);
    AddParamLines(spb, FParams, tags, QStringLiteral("Unbekannter Dienstparameter \"%1\"."));
    FHandle = Call([&](Status &st) { return Provider()->attachServiceManager(&st, name.constData(), spb.Length(), spb.Buffer()); });
}

void TIBCustomService::Detach()
{
    if (!FHandle)
        return;
    // Cleared before the call, so the service counts as inactive even when detaching fails.
    Firebird::IService *handle = FHandle;
    FHandle = nullptr;
    try {
        Call([&](Status &st) { handle->detach(&st); });
    } catch (...) {
        // Only a successful detach gives up the interface; after a failure the reference must be
        // released here.
        handle->release();
        throw;
    }
}

QByteArray TIBCustomService::Query(const QByteArray &sendItems, const QByteArray &receiveItems, int bufferSize)
{
    if (!FHandle)
        throw EIBClientError(QStringLiteral("Der Dienst ist nicht verbunden."));
    // The answer keeps the full bufferSize, zero-filled behind what the server wrote.
    QByteArray answer(bufferSize, '\0');
    Call([&](Status &st) {
        FHandle->query(&st, unsigned(sendItems.size()), reinterpret_cast<const unsigned char *>(sendItems.constData()),
                       unsigned(receiveItems.size()), reinterpret_cast<const unsigned char *>(receiveItems.constData()),
                       unsigned(answer.size()), reinterpret_cast<unsigned char *>(answer.data()));
    });
    return answer;
}
