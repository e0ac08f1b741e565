/*
 * Writes a prepared report as indented JSON and puts it on disk in one step. ToJson builds the
 * tree from the objects up through pages and outline to the root, and Write hands the finished
 * bytes to a QSaveFile. The keys and number ranges are a contract with TPreparedReportReader,
 * which raises on a missing key, so both sides must change together.
 */
#include "framework/report/tpreparedreportwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Stores short and long side whatever the orientation, which goes into its own flag; the reader
// relies on that split.
QJsonObject PaperObject(const TReportPage &paper)
{
    return {{QStringLiteral("Breite"), paper.ShortSideMm()},
            {QStringLiteral("Hoehe"), paper.LongSideMm()},
            {QStringLiteral("Querformat"), paper.Orientation == QPageLayout::Landscape},
            {QStringLiteral("Links"), paper.LeftMarginMm},
            {QStringLiteral("Oben"), paper.TopMarginMm},
            {QStringLiteral("Rechts"), paper.RightMarginMm},
            {QStringLiteral("Unten"), paper.BottomMarginMm}};
}

QJsonObject ObjectOf(const TPreparedObject &o)
{
    // Colours go out as qint64 because an int would turn values above 0x7FFFFFFF negative, which
    // the reader refuses.
    const QJsonObject font{{QStringLiteral("Name"), o.Font.Family},
                           {QStringLiteral("Groesse"), o.Font.SizePt},
                           {QStringLiteral("Fett"), o.Font.Bold},
                           {QStringLiteral("Farbe"), qint64(o.Font.Color)}};
    // Expressions, StretchToBand and Visible are not stored: preparing the report has already
    // applied them to text, height and the choice of objects.
    QJsonObject object{{QStringLiteral("Art"), o.Kind == TPreparedObject::TKind::Line ? QStringLiteral("Linie")
                                                                            : QStringLiteral("Text")},
            {QStringLiteral("Name"), o.Name},
            {QStringLiteral("Links"), o.LeftCm},
            {QStringLiteral("Oben"), o.TopCm},
            {QStringLiteral("Breite"), o.WidthCm},
            {QStringLiteral("Hoehe"), o.HeightCm},
            {QStringLiteral("Text"), o.Text},
            {QStringLiteral("Horizontal"), int(o.HAlign)},
            {QStringLiteral("Vertikal"), int(o.VAlign)},
            {QStringLiteral("Schrift"), font},
            {QStringLiteral("Fuellung"), qint64(o.FillColor)},
            {QStringLiteral("Rahmen"), int(o.FrameSides)},
            {QStringLiteral("Rahmenfarbe"), qint64(o.FrameColor)},
            {QStringLiteral("Anzeigeformat"), o.DisplayFormat},
            {QStringLiteral("Html"), o.AllowHtml},
            {QStringLiteral("Zeilenumbruch"), o.WordWrap},
            {QStringLiteral("Worttrennung"), o.WordBreak},
            {QStringLiteral("Abstand"), o.GapXCm},
            {QStringLiteral("Druckbar"), o.Printable}};
    // Only pages shrunk to other paper have it; files without it read as before.
    if (o.Scale != 1.0)
        object.insert(QStringLiteral("Massstab"), o.Scale);
    return object;
}

} // namespace

QByteArray TPreparedReportWriter::ToJson(const TPreparedReport &report)
{
    QJsonArray pages;
    for (const TPreparedReport::TPage &page : report.Pages) {
        QJsonArray objects;
        for (const TPreparedObject &o : page)
            objects.append(ObjectOf(o));
        pages.append(objects);
    }
    QJsonArray outline;
    // Page 0 is written as 1; the reader subtracts it again.
    for (const TPreparedReport::TOutlineEntry &entry : report.Outline)
        outline.append(QJsonObject{{QStringLiteral("Text"), entry.Text},
                                   {QStringLiteral("Seite"), entry.Page + 1},
                                   {QStringLiteral("Oben"), entry.TopCm}});
    // QJsonObject sorts its keys, so "Format" comes out first whatever the order here. The reader
    // looks for the format name in the first 200 bytes of a damaged file; a new key sorting before
    // "Format" would push it back.
    const QJsonObject root{{QStringLiteral("Format"), QLatin1String(FormatName)},
                           {QStringLiteral("Version"), FormatVersion},
                           {QStringLiteral("Titel"), report.Title},
                           {QStringLiteral("Papier"), PaperObject(report.Paper)},
                           {QStringLiteral("Gliederung"), outline},
                           {QStringLiteral("Seiten"), pages}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool TPreparedReportWriter::Write(const TPreparedReport &report, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray json = ToJson(report);
    // The commit happens only after all bytes were taken. Without it QSaveFile drops its temporary
    // file and the target stays untouched.
    return file.write(json) == json.size() && file.commit();
}
