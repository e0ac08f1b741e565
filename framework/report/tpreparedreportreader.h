#pragma once
// Reads a report file that TPreparedReportWriter wrote back into prepared
// pages. The whole file is checked before anything is handed back: a file
// that is not one, is of another version or is damaged raises Exception
// with a German text that names the file and, for damage, where it is.

#include "framework/report/tpreparedreport.h"

#include <QByteArray>

class TPreparedReportReader
{
public:
    static TPreparedReport Read(const QString &fileName);
    // FileName only names the file in the messages.
    static TPreparedReport FromJson(const QByteArray &json, const QString &fileName);
};
