/*
 * Rebuilds a prepared report from its JSON form and refuses anything incomplete or out of range.
 * FromJson first settles whether the bytes are a report at all, then the version, then reads head,
 * paper, pages and outline in that order. Values are fetched through TFields, which couples each
 * read with its type check and knows the place to name in the message. The first fault throws, so
 * a caller gets a complete report or none.
 */
#include "framework/report/tpreparedreportreader.h"

#include "framework/report/tpreparedreportwriter.h"
#include "platform/vcl/exception.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// The values of one JSON object; a missing or mistyped one raises the
// damage message with the place Where.
class TFields
{
public:
    TFields(const QJsonObject &object, QString where, const QString &fileName)
        : FObject(object), FWhere(std::move(where)), FFileName(fileName)
    {
    }

    // All three texts go in with one arg call, so a "%1" inside a file name or a value is not
    // taken for a placeholder. It does not return, so callers may use a value right after their
    // check.
    [[noreturn]] void Damaged(const QString &what) const
    {
        throw Exception(QStringLiteral("Die Datei \"%1\" ist beschädigt (%2): %3")
                            .arg(QDir::toNativeSeparators(FFileName), FWhere, what));
    }

    QJsonValue Value(const char *name, bool (QJsonValue::*is)() const, const char *kind) const
    {
        // A missing key gives an undefined value, which fails the type tests just as a wrong type
        // does, so one check covers both.
        const QJsonValue value = FObject.value(QLatin1String(name));
        if (!(value.*is)())
            Damaged(QStringLiteral("\"%1\" fehlt oder ist kein %2.").arg(QLatin1String(name), QLatin1String(kind)));
        return value;
    }

    QString Text(const char *name) const { return Value(name, &QJsonValue::isString, "Text").toString(); }
    bool Flag(const char *name) const { return Value(name, &QJsonValue::isBool, "Wahrheitswert").toBool(); }
    QJsonObject Object(const char *name) const { return Value(name, &QJsonValue::isObject, "Objekt").toObject(); }
    QJsonArray Array(const char *name) const { return Value(name, &QJsonValue::isArray, "Feld").toArray(); }

    double Number(const char *name) const
    {
        // Whole and Color also read through here, so infinities and NaN are refused for them too.
        const double value = Value(name, &QJsonValue::isDouble, "Zahl").toDouble();
        if (!std::isfinite(value))
            Damaged(QStringLiteral("\"%1\" ist keine Zahl.").arg(QLatin1String(name)));
        return value;
    }

    // A whole number from Min to Max.
    qint64 Whole(const char *name, qint64 min, qint64 max) const
    {
        // The range is checked while the value is still a double, because converting one that does
        // not fit into qint64 is undefined. 2.5 fails the floor test.
        const double value = Number(name);
        if (value != std::floor(value) || value < double(min) || value > double(max))
            Damaged(QStringLiteral("\"%1\" ist keine ganze Zahl von %2 bis %3.")
                        .arg(QLatin1String(name))
                        .arg(min)
                        .arg(max));
        return qint64(value);
    }

    quint32 Color(const char *name) const { return quint32(Whole(name, 0, 0xFFFFFFFFLL)); }

    bool Has(const char *name) const { return FObject.contains(QLatin1String(name)); }

    TFields Child(const QJsonObject &object, const QString &where) const { return {object, where, FFileName}; }

private:
    QJsonObject FObject;
    QString FWhere;
    // A reference, shared by the children as well: the file name passed to the constructor must
    // outlive them all. FObject, in contrast, is held by value, so a temporary object may be
    // passed in.
    const QString &FFileName;
};

// Takes the sides as the writer stores them, short side first, with landscape as a separate flag;
// swapping them here for landscape would turn the paper twice.
TReportPage PaperOf(const TFields &paper)
{
    TReportPage page;
    const double width = paper.Number("Breite");
    const double height = paper.Number("Hoehe");
    if (width <= 0.0 || height <= 0.0)
        paper.Damaged(QStringLiteral("Das Papier hat keine Fläche."));
    page.Size = QPageSize(QSizeF(width, height), QPageSize::Millimeter);
    page.Orientation = paper.Flag("Querformat") ? QPageLayout::Landscape : QPageLayout::Portrait;
    page.LeftMarginMm = paper.Number("Links");
    page.TopMarginMm = paper.Number("Oben");
    page.RightMarginMm = paper.Number("Rechts");
    page.BottomMarginMm = paper.Number("Unten");
    return page;
}

// Every key is required except "Massstab". Kind starts as Memo, so "Text" needs no assignment and
// any other unknown kind raises.
TPreparedObject ObjectOf(const TFields &fields)
{
    TPreparedObject o;
    const QString kind = fields.Text("Art");
    if (kind == QLatin1String("Linie"))
        o.Kind = TPreparedObject::TKind::Line;
    else if (kind != QLatin1String("Text"))
        fields.Damaged(QStringLiteral("Die Art \"%1\" ist unbekannt.").arg(kind));
    o.Name = fields.Text("Name");
    o.LeftCm = fields.Number("Links");
    o.TopCm = fields.Number("Oben");
    o.WidthCm = fields.Number("Breite");
    o.HeightCm = fields.Number("Hoehe");
    o.Text = fields.Text("Text");
    // The bounds are checked before the cast, so no number without an enumerator gets into the
    // alignments; new enumerators need a wider range here.
    o.HAlign = TReportHAlign(fields.Whole("Horizontal", 0, 2));
    o.VAlign = TReportVAlign(fields.Whole("Vertikal", 0, 2));
    const TFields font = fields.Child(fields.Object("Schrift"), QStringLiteral("Schrift"));
    o.Font.Family = font.Text("Name");
    o.Font.SizePt = font.Number("Groesse");
    o.Font.Bold = font.Flag("Fett");
    o.Font.Color = font.Color("Farbe");
    if (o.Font.SizePt <= 0.0)
        fields.Damaged(QStringLiteral("Die Schriftgröße ist nicht größer als 0."));
    o.FillColor = fields.Color("Fuellung");
    o.FrameSides = unsigned(fields.Whole("Rahmen", FrameNone, FrameAll));
    o.FrameColor = fields.Color("Rahmenfarbe");
    o.DisplayFormat = fields.Text("Anzeigeformat");
    // The text had its placeholders filled in when the report was prepared. A "[Page]" still in it
    // is plain text and must stay.
    o.Expressions = false;
    o.AllowHtml = fields.Flag("Html");
    o.WordWrap = fields.Flag("Zeilenumbruch");
    o.WordBreak = fields.Flag("Worttrennung");
    o.GapXCm = fields.Number("Abstand");
    o.Printable = fields.Flag("Druckbar");
    // Without the key Scale stays 1. Since OnPaper only shrinks, 0.9 is accepted while 0 and 1.2
    // raise.
    if (fields.Has("Massstab")) {
        o.Scale = fields.Number("Massstab");
        if (o.Scale <= 0.0 || o.Scale > 1.0)
            fields.Damaged(QStringLiteral("Der Maßstab liegt nicht über 0 und bis 1."));
    }
    return o;
}

} // namespace

// Only loads the bytes; the checks of their content are left to FromJson.
TPreparedReport TPreparedReportReader::Read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden.")
                            .arg(QDir::toNativeSeparators(fileName)));
    return FromJson(file.readAll(), fileName);
}

TPreparedReport TPreparedReportReader::FromJson(const QByteArray &json, const QString &fileName)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A report file cut short or spoilt still names its format at its start.
    if (error.error != QJsonParseError::NoError && json.left(200).contains(TPreparedReportWriter::FormatName))
        throw Exception(QStringLiteral("Die Datei \"%1\" ist beschädigt (Zeichen %2): Der Inhalt ist unvollständig "
                                       "oder verändert.")
                            .arg(shownName)
                            .arg(error.offset + 1));
    // After a failed parse the document is null and gives an empty object, so root can be read
    // before the error is tested.
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError
        || root.value(QLatin1String("Format")).toString() != QLatin1String(TPreparedReportWriter::FormatName))
        throw Exception(QStringLiteral("Die Datei \"%1\" ist kein gespeicherter Report.").arg(shownName));
    const TFields fields(root, QStringLiteral("Kopf"), fileName);
    const qint64 version = fields.Whole("Version", 0, std::numeric_limits<int>::max());
    // Older and newer versions are refused alike, before any field is read whose meaning might
    // depend on the version.
    if (version != TPreparedReportWriter::FormatVersion)
        throw Exception(QStringLiteral("Die Datei \"%1\" enthält einen Report der Version %2; dieses Programm liest "
                                       "nur Version %3.")
                            .arg(shownName)
                            .arg(version)
                            .arg(TPreparedReportWriter::FormatVersion));
    TPreparedReport report;
    report.Title = fields.Text("Titel");
    report.Paper = PaperOf(fields.Child(fields.Object("Papier"), QStringLiteral("Papier")));
    const QJsonArray pages = fields.Array("Seiten");
    if (pages.isEmpty())
        fields.Damaged(QStringLiteral("Der Report hat keine Seite."));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QString where = QStringLiteral("Seite %1").arg(p + 1);
        // The empty object only carries the place for the message; Damaged reads no value from it.
        if (!pages[p].isArray())
            fields.Child({}, where).Damaged(QStringLiteral("Die Seite ist keine Liste von Objekten."));
        const QJsonArray objects = pages[p].toArray();
        TPreparedReport::TPage page;
        for (qsizetype i = 0; i < objects.size(); ++i) {
            const QString at = QStringLiteral("%1, Objekt %2").arg(where).arg(i + 1);
            if (!objects[i].isObject())
                fields.Child({}, at).Damaged(QStringLiteral("Der Eintrag ist kein Objekt."));
            page.append(ObjectOf(fields.Child(objects[i].toObject(), at)));
        }
        report.Pages.append(page);
    }
    const QJsonArray outline = fields.Array("Gliederung");
    for (qsizetype i = 0; i < outline.size(); ++i) {
        // An entry that is no object becomes an empty one here, and the read of "Text" below then
        // raises.
        const TFields entry = fields.Child(outline[i].toObject(), QStringLiteral("Gliederung, Eintrag %1").arg(i + 1));
        // Pages count from 1 in the file and from 0 in memory: 1 becomes 0. The upper bound is the
        // number of pages just read, so no entry points past the last page.
        report.Outline.append(
            {entry.Text("Text"), qsizetype(entry.Whole("Seite", 1, pages.size()) - 1), entry.Number("Oben")});
    }
    return report;
}
