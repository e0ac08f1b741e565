/*
 * Asks the services manager for the server's version text and keeps it. An answer that starts with
 * another code leaves the version empty, as the old one is cleared first.
 */
#include "platform/ibx/tibserverproperties.h"

#include "platform/ibx/fbapi.h"

void TIBServerProperties::FetchVersionInfo()
{
    const QByteArray receive(1, char(isc_info_svc_server_version));
    const QByteArray answer = Query(QByteArray(), receive, 1024);
    const auto *p = reinterpret_cast<const unsigned char *>(answer.constData());
    FVersionInfo = {};
    if (p[0] == isc_info_svc_server_version) {
        const int len = p[1] | (p[2] << 8);
        FVersionInfo.ServerVersion = ibx::MessageText(QByteArray(answer.constData() + 3, qMin(len, int(answer.size()) - 3)).constData());
    }
}
