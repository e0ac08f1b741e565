#pragma once
// A services-manager connection that starts a task on the server (backup,
// restore, validation, database properties) and reads the task's output.
//
// A request is an action byte followed by items; the server's numbers for
// actions and items are those of its published services interface. The
// request last sent stays readable (LastRequest), which lets a caller see
// exactly what the server was asked.

#include "platform/ibx/tibcustomservice.h"

#include <QByteArray>

class TIBControlService : public TIBCustomService
{
    Q_OBJECT
public:
    using TIBCustomService::TIBCustomService;

    // Builds the request (SetServiceStartOptions) and starts it. Raises
    // EIBClientError when no action was given, EIBInterBaseError when the
    // server refuses.
    void ServiceStart();
    // Whether the started task still runs.
    bool IsServiceRunning();
    // The next line of the task's output; after the last one Eof is true and
    // the result empty. A failure of the task is raised here, as the server's
    // EIBInterBaseError, once its output has been read.
    QString GetNextLine();
    bool Eof() const { return FEof; }
    // Reads the output to its end and throws it away, so that the task's
    // failure, if any, is raised.
    void WaitForEnd();

    const QByteArray &LastRequest() const { return FRequest; }

protected:
    // Descendants write their request here: StartRequest, then the items.
    virtual void SetServiceStartOptions() {}

    void StartRequest(quint8 action);
    void AddTag(quint8 tag);
    void AddByte(quint8 tag, quint8 value);
    void AddInt(quint8 tag, qint32 value);
    void AddString(quint8 tag, const QString &value);
    // Sends the request as it stands.
    void SendRequest();

private:
    QByteArray FRequest;
    bool FEof = true;
};
