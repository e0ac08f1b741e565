#pragma once
// Stores prepared pages in the program's own report file: a JSON document
// with the title, the paper, the outline and every object of every page, so
// that TPreparedReportReader gives back the same pages. The file appears
// only complete; an earlier one stays as it was when writing fails.

#include "framework/report/tpreparedreport.h"

#include <QByteArray>

class TPreparedReportWriter
{
public:
    static constexpr const char *FormatName = "QOR-Kolvarendaten Report";
    static constexpr int FormatVersion = 1;

    static QByteArray ToJson(const TPreparedReport &report);
    // False when the file could not be written.
    [[nodiscard]] static bool Write(const TPreparedReport &report, const QString &fileName);
};
