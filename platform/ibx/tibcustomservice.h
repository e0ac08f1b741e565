#pragma once
// A connection to a server's services manager. ServerName and Protocol say
// where (protocol 0 TCP: "host" or "host/port"; 3: the embedded engine of
// this process); Params holds "user_name=" and "password=" lines.

#include <QObject>
#include <QStringList>

namespace Firebird { class IService; }

class TIBCustomService : public QObject
{
    Q_OBJECT
public:
    enum TProtocol { TCP = 0, SPX = 1, NamedPipe = 2, Local = 3 };

    explicit TIBCustomService(QObject *owner = nullptr);
    ~TIBCustomService() override;

    QString ServerName() const { return FServerName; }
    void SetServerName(const QString &name) { FServerName = name; }
    int Protocol() const { return FProtocol; }
    void SetProtocol(int protocol) { FProtocol = protocol; }
    QStringList &Params() { return FParams; }
    const QStringList &Params() const { return FParams; }
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool value) { FLoginPrompt = value; }

    bool Active() const { return FHandle != nullptr; }
    void Attach();
    void Detach();

    // The services manager's name for this server ("service_mgr",
    // "host:service_mgr").
    QString ServiceManagerName() const;

protected:
    // Sends the query items and returns the raw answer.
    QByteArray Query(const QByteArray &sendItems, const QByteArray &receiveItems, int bufferSize = 16384);
    Firebird::IService *Handle() const { return FHandle; }

private:
    QString FServerName;
    int FProtocol = Local;
    QStringList FParams;
    bool FLoginPrompt = false;
    Firebird::IService *FHandle = nullptr;
};
