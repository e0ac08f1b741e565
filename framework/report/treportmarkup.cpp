/*
 * Scans a memo's text once, gathering plain characters until a line break or a bold tag ends the
 * stretch, which becomes a run with the bold state then in force. Breaks leave that state alone,
 * so bold carries on into the next line.
 */
#include "framework/report/treportmarkup.h"

namespace {

const QString BoldOn = QStringLiteral("<b>");
const QString BoldOff = QStringLiteral("</b>");

void AddRun(TMarkupLine &line, const QString &text, bool bold)
{
    if (text.isEmpty())
        return;
    if (!line.isEmpty() && line.back().Bold == bold)
        line.back().Text += text;
    else
        line.append({text, bold});
}

} // namespace

QList<TMarkupLine> ParseMemoMarkup(const QString &text, bool allowHtml, bool baseBold)
{
    // Empty text thus gives one empty line, and a text ending in a break gives an empty last one.
    QList<TMarkupLine> lines(1);
    bool bold = baseBold;
    QString pending;
    const auto flush = [&] {
        AddRun(lines.back(), pending, bold);
        pending.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            flush();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.append(TMarkupLine());
        } else if (allowHtml && QStringView(text).sliced(i).startsWith(BoldOn, Qt::CaseInsensitive)) {
            flush();
            bold = true;
            // The loop's own step adds the last character: 3 - 1 = 2 here.
            i += BoldOn.size() - 1;
        } else if (allowHtml && QStringView(text).sliced(i).startsWith(BoldOff, Qt::CaseInsensitive)) {
            flush();
            bold = baseBold;
            i += BoldOff.size() - 1;
        } else {
            pending += c;
        }
    }
    flush();
    return lines;
}
