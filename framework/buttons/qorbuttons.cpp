/*
 * Looks up captions and glyphs of the button types in one table and builds icons from a glyph
 * picture. GlyphButtonIcon takes the PNG when there is one and otherwise cuts a bitmap strip into
 * cells, one for each state; GlyphButtonIconSize makes the same choice, so the two must change
 * together.
 */
#include "framework/buttons/qorbuttons.h"

#include <QBitmap>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace {

struct TButtonTypeEntry
{
    const char *Caption;
    TQORBMPResources Glyph;
};

// The value of TButtonType is the index, so the rows must stand in the order of the enum:
// btnAbbrechen is 1 and finds "&Abbrechen". A new type needs its row at the same place and a
// higher ButtonTypeCount.
constexpr std::array<TButtonTypeEntry, ButtonTypeCount> ButtonTypes{{
    {"", bmpNone},
    {"&Abbrechen", bmpCancel},
    {"&Aktualisieren", bmpRetry},
    {"&Anlegen", bmpNew},
    {"&Archivieren", bmpPack},
    {"&Ausschneiden", bmpCut},
    {"&Baumansicht", bmpTreeView},
    {"&Bearbeiten", bmpEdit},
    {"&Beenden", bmpDoor},
    {"&Drucken", bmpPrint},
    {"&Druckoptionen", bmpPrinterSettings},
    {"&Einfügen", bmpPaste},
    {"&E-Mail", bmpEmail},
    {"&Erster Datensatz", bmpFirst},
    {"&Exceldatei", bmpMSExcel},
    {"&Exportieren", bmpExport},
    {"&Filtern", bmpFilter},
    {"&Hilfe", bmpHelp},
    {"&Importieren", bmpImport},
    {"&Information", bmpInfo},
    {"&Internet", bmpWEB},
    {"&Kalender", bmpCalender},
    {"&Kopieren", bmpCopy},
    {"&Letzter Datensatz", bmpLast},
    {"&Liste drucken", bmpPrint},
    {"&Löschen", bmpDelete},
    {"&Nächster Datensatz", bmpNext},
    {"&Notizen", bmpNote},
    {"&Öffnen", bmpOpen},
    {"&Rechner", bmpCalc},
    {"&Scannen", bmpScanner},
    {"&Schließen", bmpDoor},
    {"&Schriftart", bmpFonts},
    {"&Senden", bmpSend},
    {"&Sichern", bmpBackup},
    {"&Speichern", bmpSave},
    {"&Suchen", bmpSeek},
    {"&Teiltextsuche", bmpPartialSeek},
    {"&Telefon", bmpPhone},
    {"&Übernehmen", bmpUebernehmen},
    {"&Vorheriger Datensatz", bmpPrior},
    {"&Vorschau", bmpPreview},
    {"&Werkzeug", bmpTools},
    {"&Word", bmpMSWord},
    {"&Brennen", bmpCDWrite},
    {"&Verbuchen", bmpEdit},
    {"&Starten", bmpStart},
    {"&Aktualisieren", bmpRetry},
    {"&Hilfe", bmpHelp},
    {"&Letzter Datensatz", bmpLast},
    {"&Oben", bmpTop},
    {"&Hoch", bmpUp},
    {"&Runter", bmpDown},
    {"&Unten", bmpBottom},
}};

QPixmap StripCell(const QImage &Bitmap, int NumGlyphs, int Index)
{
    // For a strip 64 pixels wide with 4 glyphs a cell is 16 wide and index 2 starts at x = 32. A
    // width that does not divide evenly loses its last columns.
    const int cellWidth = Bitmap.width() / NumGlyphs;
    QImage cell = Bitmap.copy(Index * cellWidth, 0, cellWidth, Bitmap.height());
    QPixmap pixmap = QPixmap::fromImage(cell);
    // An image with an alpha channel brings its own transparency. The colour is read from the
    // whole strip, not from the cell, so the cells share it.
    if (!cell.hasAlphaChannel()) {
        const QColor transparent = Bitmap.pixelColor(0, Bitmap.height() - 1);
        pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
    }
    return pixmap;
}

} // namespace

QString ButtonTypeCaption(TButtonType Type)
{
    return Type < ButtonTypeCount ? QString::fromUtf8(ButtonTypes[Type].Caption) : QString();
}

TQORBMPResources ButtonTypeGlyph(TButtonType Type)
{
    return Type < ButtonTypeCount ? ButtonTypes[Type].Glyph : bmpNone;
}

int ButtonGlyphSize(const QSize &ButtonSize)
{
    // The smaller side decides: a button of 120 by 35 gets 24.
    const int s = std::min(ButtonSize.width(), ButtonSize.height());
    return s < 33 ? 16 : s < 41 ? 24 : 32;
}

QIcon GlyphButtonIcon(const QImage &Png, const QImage &Bitmap, int NumGlyphs, TPngOptions Options)
{
    QIcon icon;
    if (!Png.isNull()) {
        icon.addPixmap(QPixmap::fromImage(Png), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(DisabledPng(Png, Options)), QIcon::Disabled);
        return icon;
    }
    if (Bitmap.isNull())
        return icon;
    // Keeps the divisor in StripCell from being 0 and the count within the four images used below.
    NumGlyphs = std::clamp(NumGlyphs, 1, 4);
    icon.addPixmap(StripCell(Bitmap, NumGlyphs, 0), QIcon::Normal);
    if (NumGlyphs >= 2)
        icon.addPixmap(StripCell(Bitmap, NumGlyphs, 1), QIcon::Disabled);
    if (NumGlyphs >= 3)
        icon.addPixmap(StripCell(Bitmap, NumGlyphs, 2), QIcon::Active);
    if (NumGlyphs >= 4)
        icon.addPixmap(StripCell(Bitmap, NumGlyphs, 3), QIcon::Normal, QIcon::On);
    return icon;
}

QSize GlyphButtonIconSize(const QImage &Png, const QImage &Bitmap, int NumGlyphs)
{
    if (!Png.isNull())
        return Png.size();
    // The default QSize is invalid, by which TGlyphButton::UpdateIcon knows to leave the icon size
    // alone.
    if (Bitmap.isNull())
        return {};
    return {Bitmap.width() / std::clamp(NumGlyphs, 1, 4), Bitmap.height()};
}
