#include "platform/ibx/tibcontrolservice.h"

#include "platform/ibx/fbapi.h"

#include <QFile>

using namespace ibx;

void TIBControlService::ServiceStart()
{
    FRequest.clear();
    SetServiceStartOptions();
    SendRequest();
}

void TIBControlService::StartRequest(quint8 action)
{
    FRequest.clear();
    FRequest.append(char(action));
}

void TIBControlService::AddTag(quint8 tag)
{
    FRequest.append(char(tag));
}

void TIBControlService::AddByte(quint8 tag, quint8 value)
{
    FRequest.append(char(tag));
    FRequest.append(char(value));
}

void TIBControlService::AddInt(quint8 tag, qint32 value)
{
    const quint32 v = quint32(value);
    FRequest.append(char(tag));
    for (int shift = 0; shift < 32; shift += 8)
        FRequest.append(char((v >> shift) & 0xFF));
}

void TIBControlService::AddString(quint8 tag, const QString &value)
{
    // Paths go to the server as the file system spells them.
    const QByteArray bytes = QFile::encodeName(value);
    if (bytes.size() > 0xFFFF)
        throw EIBClientError(QStringLiteral("Der Dienstparameter ist zu lang."));
    FRequest.append(char(tag));
    FRequest.append(char(bytes.size() & 0xFF));
    FRequest.append(char((bytes.size() >> 8) & 0xFF));
    FRequest.append(bytes);
}

void TIBControlService::SendRequest()
{
    if (!Handle())
        throw EIBClientError(QStringLiteral("Der Dienst ist nicht verbunden."));
    if (FRequest.isEmpty())
        throw EIBClientError(QStringLiteral("Für den Dienst ist keine Aktion angegeben."));
    Call([&](Status &st) {
        Handle()->start(&st, unsigned(FRequest.size()), reinterpret_cast<const unsigned char *>(FRequest.constData()));
    });
    FEof = false;
}

bool TIBControlService::IsServiceRunning()
{
    const QByteArray answer = Query(QByteArray(), QByteArray(1, char(isc_info_svc_running)), 16);
    const auto *p = reinterpret_cast<const unsigned char *>(answer.constData());
    if (p[0] != isc_info_svc_running)
        return false;
    return (p[1] | p[2] << 8 | p[3] << 16 | p[4] << 24) != 0;
}

QString TIBControlService::GetNextLine()
{
    if (FEof)
        return QString();
    QByteArray answer;
    try {
        answer = Query(QByteArray(), QByteArray(1, char(isc_info_svc_line)));
    } catch (const Exception &) {
        FEof = true;
        throw;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(answer.constData());
    if (p[0] != isc_info_svc_line) {
        FEof = true;
        return QString();
    }
    const int len = qMin(p[1] | p[2] << 8, int(answer.size()) - 3);
    if (len <= 0) {
        FEof = true;
        return QString();
    }
    return MessageText(QByteArray(answer.constData() + 3, len).constData());
}

void TIBControlService::WaitForEnd()
{
    while (!FEof)
        GetNextLine();
}
