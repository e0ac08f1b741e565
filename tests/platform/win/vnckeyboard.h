#pragma once
// A keyboard at a distance: the program runs on Qt's VNC platform (the
// windows are drawn into a screen that a VNC viewer shows), and this client
// types into it as a viewer's user would. The keys arrive through the
// platform like those of a real keyboard, at the active window's focus.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <initializer_list>

namespace VncTest {

// X key symbols as the protocol sends them.
enum : quint32 {
    KeyReturn = 0xff0d,
    KeyEscape = 0xff1b,
    KeyTab = 0xff09,
    KeyDown = 0xff54,
    KeyAlt = 0xffe9,
    KeyControl = 0xffe3,
};

class TKeyboard
{
public:
    // Connects to the program's screen on Port of the loopback address,
    // trying until Deadline while the program starts.
    bool Connect(int port, QDeadlineTimer deadline)
    {
        while (!deadline.hasExpired()) {
            FSocket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            if (FSocket.waitForConnected(1000) && Handshake())
                return true;
            FSocket.abort();
            QThread::msleep(100);
        }
        return false;
    }

    // Presses and releases Key while Held are down, in that order.
    void Press(quint32 key, std::initializer_list<quint32> held = {})
    {
        for (quint32 modifier : held)
            Send(modifier, true);
        Send(key, true);
        Send(key, false);
        for (quint32 modifier : held)
            Send(modifier, false);
        FSocket.waitForBytesWritten(1000);
    }

    // The viewer goes away; the program's screen stays.
    void Disconnect()
    {
        FSocket.disconnectFromHost();
        if (FSocket.state() != QAbstractSocket::UnconnectedState)
            FSocket.waitForDisconnected(1000);
    }

    void Type(const QByteArray &text)
    {
        for (char c : text)
            Press(quint32(uchar(c)));
    }

private:
    QByteArray Read(int count)
    {
        QByteArray bytes;
        for (QDeadlineTimer deadline(5000); bytes.size() < count && !deadline.hasExpired();) {
            if (FSocket.bytesAvailable() == 0 && !FSocket.waitForReadyRead(int(deadline.remainingTime())))
                break;
            bytes += FSocket.read(count - bytes.size());
        }
        return bytes;
    }

    static quint32 Number(const QByteArray &bytes, int at, int size)
    {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | uchar(bytes[at + i]);
        return value;
    }

    // Version 3.3: the server names the one security type it wants.
    bool Handshake()
    {
        if (!Read(12).startsWith("RFB 003."))
            return false;
        FSocket.write("RFB 003.003\n");
        const QByteArray security = Read(4);
        if (security.size() != 4 || Number(security, 0, 4) != 1)
            return false;
        // Shared: the screen stays as it is.
        FSocket.write(QByteArray(1, '\1'));
        const QByteArray init = Read(24);
        if (init.size() != 24)
            return false;
        return Read(int(Number(init, 20, 4))).size() == int(Number(init, 20, 4));
    }

    void Send(quint32 key, bool down)
    {
        QByteArray event(8, '\0');
        event[0] = 4;
        event[1] = down ? 1 : 0;
        for (int i = 0; i < 4; ++i)
            event[4 + i] = char(key >> (24 - 8 * i));
        FSocket.write(event);
    }

    QTcpSocket FSocket;
};

} // namespace VncTest
