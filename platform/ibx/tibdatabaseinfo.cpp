/*
 * Asks an open connection for facts about its database and decodes the engine's binary answers.
 * GetInfo sends one item code and returns the raw reply; IntItem reads a number out of it for the
 * short getters, and UserNames walks a list of entries. Nothing is cached, so each call asks the
 * engine again. A database must be assigned and connected first, or GetInfo raises EIBClientError.
 */
#include "platform/ibx/tibdatabaseinfo.h"

#include "platform/ibx/fbapi.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/vcl/ansistring.h"

#include <cstring>

using namespace ibx;

TIBDatabaseInfo::TIBDatabaseInfo(QObject *owner)
    : QObject(owner)
{
}

QByteArray TIBDatabaseInfo::GetInfo(unsigned char item, int bufferSize)
{
    if (!FDatabase)
        throw EIBClientError(QStringLiteral("Der Datenbankinformation ist keine Datenbank zugeordnet."));
    FDatabase->CheckActive();
    const unsigned char items[] = {item, isc_info_end};
    QByteArray answer(bufferSize, '\0');
    Call([&](Status &st) {
        FDatabase->Handle()->getInfo(&st, sizeof items, items, unsigned(answer.size()),
                                     reinterpret_cast<unsigned char *>(answer.data()));
    });
    return answer;
}

// The value is little-endian behind a two-byte length: a page size of 8192 arrives as item, 4, 0,
// then 0, 32, 0, 0. An answer that starts with another code yields 0, so 0 can also mean "not
// reported".
int TIBDatabaseInfo::IntItem(unsigned char item)
{
    const QByteArray answer = GetInfo(item, 32);
    const auto *p = reinterpret_cast<const unsigned char *>(answer.constData());
    if (p[0] != item)
        return 0;
    const int len = p[1] | (p[2] << 8);
    return isc_vax_integer(reinterpret_cast<const char *>(p + 3), short(len));
}

int TIBDatabaseInfo::ODSMajorVersion() { return IntItem(isc_info_ods_version); }
int TIBDatabaseInfo::ODSMinorVersion() { return IntItem(isc_info_ods_minor_version); }
int TIBDatabaseInfo::PageSize() { return IntItem(isc_info_page_size); }
int TIBDatabaseInfo::Allocation() { return IntItem(isc_info_allocation); }
int TIBDatabaseInfo::SweepInterval() { return IntItem(isc_info_sweep_interval); }
bool TIBDatabaseInfo::ForcedWrites() { return IntItem(isc_info_forced_writes) != 0; }
bool TIBDatabaseInfo::ReadOnly() { return IntItem(isc_info_db_read_only) != 0; }
int TIBDatabaseInfo::DBSQLDialect() { return IntItem(isc_info_db_sql_dialect); }

QStringList TIBDatabaseInfo::UserNames()
{
    const QByteArray answer = GetInfo(isc_info_user_names, 32768);
    const auto *p = reinterpret_cast<const unsigned char *>(answer.constData());
    const int size = int(answer.size());
    QStringList names;
    int pos = 0;
    // each entry: item, two-byte length, one-byte name length, name
    while (pos + 3 < size && p[pos] == isc_info_user_names) {
        const int len = p[pos + 1] | (p[pos + 2] << 8);
        // The length counts the name's own length byte: for BOB it is 4, the name length is 3, and
        // the next entry starts 3 + 4 = 7 bytes on. An entry running past the buffer ends the
        // list.
        if (pos + 3 + len > size || len < 1)
            break;
        const int nameLen = p[pos + 3];
        names << Ansi::Decode(QByteArray(reinterpret_cast<const char *>(p + pos + 4), qMin(nameLen, len - 1)));
        pos += 3 + len;
    }
    return names;
}

QDateTime TIBDatabaseInfo::DecodeTimestamp(const char *data)
{
    ISC_TIMESTAMP ts;
    std::memcpy(&ts, data, sizeof ts);
    return QDateTime(DecodeDate(ts.timestamp_date), DecodeTime(ts.timestamp_time));
}
