#pragma once
// The program's list report: the footer names the program's version and the
// date of its file, and the layouts use the program's colours.

#include "app/report/tqxfrxreport.h"

#include <QDate>

class TkvrfrxReport : public TqxfrxReport
{
public:
    // What the footer shows; the program's own unless a test gives its own.
    struct TProgramStamp
    {
        QString Version;
        QDate FileDate;

        static TProgramStamp OfProgram();
    };

    explicit TkvrfrxReport(const QString &reportName, const TProgramStamp &stamp = TProgramStamp::OfProgram());

    // The program's colours, for every layout built from now on.
    void ApplyColors();
};
