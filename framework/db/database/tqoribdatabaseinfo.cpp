/*
 * Decodes the creation date from the raw information answer and looks the on-disk structure up in
 * the server table.
 */
#include "framework/db/database/tqoribdatabaseinfo.h"

#include "framework/db/database/tqoribdb.h"

#include <cmath>

namespace {
constexpr unsigned char InfoCreationDate = 111;
}

bool TqorIBDatabaseInfo::GetCreationDate(QDateTime &value)
{
    value = QDateTime();
    const QByteArray answer = GetInfo(InfoCreationDate, 512);
    const auto *p = reinterpret_cast<const unsigned char *>(answer.constData());
    // Item byte, two length bytes (low first), then data: 8, 0 means eight bytes from offset 3.
    if (p[0] != InfoCreationDate || (p[1] | (p[2] << 8)) != 8)
        return false;
    value = DecodeTimestamp(answer.constData() + 3);
    return value.isValid();
}

int TqorIBDatabaseInfo::GetServerTypeByODS()
{
    const double ods = ODSMajorVersion() + ODSMinorVersion() / 10.0;
    for (int i = 0; i < ServerTypeCount; ++i) {
        if (std::fabs(ServerTypes[i].ODS - ods) < 0.01)
            return i;
    }
    return 0;
}
