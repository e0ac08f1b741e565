#pragma once
// The pages a report gives when prepared, ready to render, to search, to
// store or to compare.

#include "framework/report/tpreparedobject.h"
#include "framework/report/treportpage.h"

#include <QList>
#include <QString>

class TPreparedReport
{
public:
    using TPage = QList<TPreparedObject>;

    // A place worth jumping to: its text, the page (0-based) and the height
    // on the paper where its band begins.
    struct TOutlineEntry
    {
        QString Text;
        qsizetype Page = 0;
        double TopCm = 0.0;

        bool operator==(const TOutlineEntry &) const = default;
    };

    // A memo whose printed text holds a searched text; Page < 0: none.
    struct THit
    {
        qsizetype Page = -1;
        qsizetype Object = -1;

        bool IsValid() const { return Page >= 0; }
        bool operator==(const THit &) const = default;
    };

    // The report's name: the PDF's and the print job's title.
    QString Title;
    TReportPage Paper;
    QList<TPage> Pages;
    QList<TOutlineEntry> Outline;

    // One line per object: page number, name, kind, left, top, width and
    // height in 0.1 mm, frame sides and colour, fill, text with CR and LF
    // written as \r and \n. Same report, same clock: same dump.
    QString Dump() const;

    // The next memo after From (before it, Backwards) in page and paper
    // order whose text as printed (line breaks as spaces, no markup) holds
    // Text, ignoring case; an invalid From starts at the first (the last)
    // memo. No hit for an empty Text.
    THit Find(const QString &text, const THit &from, bool backwards = false) const;
    // The text of a memo as it prints.
    static QString PrintedText(const TPreparedObject &object);

    // The same pages on other paper: the content moves to the new margins
    // and, where it does not fit the new printable area, shrinks evenly
    // (fonts, gaps and lengths) until it does; it never grows.
    TPreparedReport OnPaper(const TReportPage &paper) const;
};
