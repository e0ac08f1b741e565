#include "platform/ibx/tibcustomservice.h"

#include "platform/ibx/fbapi.h"
#include "platform/vcl/ansistring.h"

using namespace ibx;

TIBCustomService::TIBCustomService(QObject *owner)
    : QObject(owner)
{
}

TIBCustomService::~TIBCustomService()
{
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
    Xpb spb(Firebird::IXpbBuilder::SPB_ATTACH);
    for (const QString &line : std::as_const(FParams)) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QByteArray value = Ansi::Encode(line.mid(eq + 1));
        if (key == QLatin1String("user_name"))
            spb.Bytes(isc_spb_user_name, value);
        else if (key == QLatin1String("password"))
            spb.Bytes(isc_spb_password, value);
        else
            throw EIBClientError(QStringLiteral("Unbekannter Dienstparameter \"%1\".").arg(key));
    }
    FHandle = Call([&](Status &st) { return Provider()->attachServiceManager(&st, name.constData(), spb.Length(), spb.Buffer()); });
}

void TIBCustomService::Detach()
{
    if (!FHandle)
        return;
    Firebird::IService *handle = FHandle;
    FHandle = nullptr;
    try {
        Call([&](Status &st) { handle->detach(&st); });
    } catch (...) {
        handle->release();
        throw;
    }
}

QByteArray TIBCustomService::Query(const QByteArray &sendItems, const QByteArray &receiveItems, int bufferSize)
{
    if (!FHandle)
        throw EIBClientError(QStringLiteral("Der Dienst ist nicht verbunden."));
    QByteArray answer(bufferSize, '\0');
    Call([&](Status &st) {
        FHandle->query(&st, unsigned(sendItems.size()), reinterpret_cast<const unsigned char *>(sendItems.constData()),
                       unsigned(receiveItems.size()), reinterpret_cast<const unsigned char *>(receiveItems.constData()),
                       unsigned(answer.size()), reinterpret_cast<unsigned char *>(answer.data()));
    });
    return answer;
}
