#include "app/capture/calclohn.h"

#include "framework/messages/qormsgdlg.h"

const TLohnReporter &DefaultLohnReporter()
{
    static const TLohnReporter reporter{[](const QString &message) { ShowErrorBox(message); },
                                        [](const QString &message) { ShowMessage(message); }};
    return reporter;
}

qint64 RoundInt(long double, const TLohnReporter &)
{
    return 0;
}

TCurrency RoundFloat(long double, const TLohnReporter &)
{
    return 0;
}

double CalcLohn(const QString &, const QString &, double, double, double, double, double, double,
                const TLohnReporter &)
{
    return 0;
}
