#include "platform/win/utf8locale.h"

#include <QByteArray>
#include <QtGlobal>

#include <clocale>
#include <langinfo.h>

namespace {

bool NamesUtf8()
{
    if (!std::setlocale(LC_CTYPE, ""))
        return false;
    const QByteArray codeset(nl_langinfo(CODESET));
    return codeset.compare("UTF-8", Qt::CaseInsensitive) == 0 || codeset.compare("UTF8", Qt::CaseInsensitive) == 0;
}

} // namespace

void UseUtf8Locale()
{
    if (NamesUtf8())
        return;
    // LC_ALL outranks LC_CTYPE: where it is set, it is what every reader of
    // the environment takes.
    qputenv(qEnvironmentVariableIsEmpty("LC_ALL") ? "LC_CTYPE" : "LC_ALL", "C.UTF-8");
    std::setlocale(LC_CTYPE, "");
}
