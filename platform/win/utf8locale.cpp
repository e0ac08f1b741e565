#include "platform/win/utf8locale.h"

#include <QByteArray>
#include <QtGlobal>

#include <clocale>
#include <langinfo.h>

namespace {

// The categories besides LC_CTYPE that LC_ALL stands for, the GNU ones
// included.
const char *const OtherCategories[] = {"LC_COLLATE",  "LC_MONETARY", "LC_NUMERIC",   "LC_TIME",
                                       "LC_MESSAGES", "LC_PAPER",    "LC_NAME",      "LC_ADDRESS",
                                       "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

bool IsUtf8(const char *locale)
{
    if (!std::setlocale(LC_CTYPE, locale))
        return false;
    const QByteArray codeset(nl_langinfo(CODESET));
    return codeset.compare("UTF-8", Qt::CaseInsensitive) == 0 || codeset.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// The name of the character set's locale as the environment gives it.
QByteArray EnvironmentCtype()
{
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value;
    }
    return QByteArray();
}

// The same language and country with UTF-8 as its character set
// ("de_DE.ISO-8859-1" and "de_DE@euro" give "de_DE.UTF-8", "de_DE.UTF-8@euro"),
// where the system has it; else C.UTF-8, which every Debian system has.
QByteArray Utf8Variant(const QByteArray &locale)
{
    const qsizetype at = locale.indexOf('@');
    const QByteArray modifier = at < 0 ? QByteArray() : locale.mid(at);
    QByteArray name = at < 0 ? locale : locale.left(at);
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    if (!name.isEmpty() && name != "C" && name != "POSIX") {
        const QByteArray candidate = name + ".UTF-8" + modifier;
        if (IsUtf8(candidate.constData()))
            return candidate;
    }
    return QByteArrayLiteral("C.UTF-8");
}

} // namespace

void UseUtf8Locale()
{
    if (IsUtf8(""))
        return;
    const QByteArray ctype = Utf8Variant(EnvironmentCtype());
    // LC_ALL outranks every category: it moves into those it stood for, so
    // that they stay as they were and only the character set changes.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        for (const char *category : OtherCategories)
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_CTYPE", ctype);
    std::setlocale(LC_CTYPE, "");
}
