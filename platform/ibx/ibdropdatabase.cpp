#include "platform/ibx/ibdropdatabase.h"

#include "platform/ibx/fbapi.h"

using namespace ibx;

void IBDropDatabase(const QString &databaseName, const QStringList &params)
{
    static const QHash<QString, unsigned char> tags = {
        {QStringLiteral("user_name"), isc_dpb_user_name},
        {QStringLiteral("password"), isc_dpb_password},
        {QStringLiteral("lc_ctype"), isc_dpb_lc_ctype},
        {QStringLiteral("sql_role_name"), isc_dpb_sql_role_name},
    };
    Xpb dpb(Firebird::IXpbBuilder::DPB);
    AddParamLines(dpb, params, tags, QStringLiteral("Unbekannter Verbindungsparameter \"%1\"."));
    const QByteArray name = databaseName.toLocal8Bit();
    Firebird::IAttachment *attachment = Call([&](Status &st) {
        return Provider()->attachDatabase(&st, name.constData(), dpb.Length(), dpb.Buffer());
    });
    try {
        // A successful drop releases the attachment.
        Call([&](Status &st) { attachment->dropDatabase(&st); });
    } catch (const Exception &) {
        // The drop's failure is what the caller needs to hear; a detach that
        // fails as well leaves only the reference to give back.
        try {
            Call([&](Status &st) { attachment->detach(&st); });
        } catch (const Exception &) {
            attachment->release();
        }
        throw;
    }
}
