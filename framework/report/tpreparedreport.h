#pragma once
// The pages a report gives when prepared, ready to render or to compare.

#include "framework/report/tpreparedobject.h"
#include "framework/report/treportpage.h"

#include <QList>
#include <QString>

class TPreparedReport
{
public:
    using TPage = QList<TPreparedObject>;

    TReportPage Paper;
    QList<TPage> Pages;

    // One line per object: page number, name, kind, left, top, width and
    // height in 0.1 mm, frame sides and colour, fill, text with CR and LF
    // written as \r and \n. Same report, same clock: same dump.
    QString Dump() const;
};
