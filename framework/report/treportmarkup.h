#pragma once
// The little markup a memo's text may carry: CR LF (or a lone CR or LF)
// breaks the line; with HTML allowed <b> and </b> switch bold on and off.
// Nothing else is markup: "<", "&" and any other tag print as they stand.

#include <QList>
#include <QString>

struct TMarkupRun
{
    QString Text;
    bool Bold = false;

    bool operator==(const TMarkupRun &) const = default;
};

using TMarkupLine = QList<TMarkupRun>;

// One entry per printed line; an empty line has no runs. Bold starts as
// BaseBold (the memo's own font).
QList<TMarkupLine> ParseMemoMarkup(const QString &text, bool allowHtml, bool baseBold = false);
