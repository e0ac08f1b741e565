#pragma once
// The standard push and tool buttons: their types, German captions and
// standard glyphs, and what both kinds of glyph button share.

#include "framework/images/qorbmpresources.h"

#include <QIcon>
#include <QImage>
#include <QSize>

enum TButtonType : quint8 {
    btnCustom, btnAbbrechen, btnAktualisieren, btnAnlegen, btnArchivieren, btnAusschneiden,
    btnBaumansicht, btnBearbeiten, btnBeenden, btnDrucken, btnDruckoptionen, btnEinfuegen,
    btnEMail, btnErster, btnExcel, btnExportieren, btnFiltern, btnHilfe, btnImportieren,
    btnInformation, btnInternet, btnKalender, btnKopieren, btnLetzter, btnListedrucken,
    btnLoeschen, btnNaechster, btnNotizen, btnOeffnen, btnRechner, btnScannen, btnSchliessen,
    btnSchriftart, btnSenden, btnSichern, btnSpeichern, btnSuchen, btnTeiltextsuche, btnTelefon,
    btnUebernehmen, btnVorheriger, btnVorschau, btnWerkzeug, btnWord, btnBrennen, btnVerbuchen,
    btnStarten, btnAktuallisieren, btnHelfen, btnLetzer, btnOben, btnHoch, btnRunter, btnUnten,
};
inline constexpr int ButtonTypeCount = 54;

// The German caption of a type ("&Übernehmen"); empty for btnCustom.
QString ButtonTypeCaption(TButtonType Type);
// The standard glyph of a type; bmpNone for btnCustom.
TQORBMPResources ButtonTypeGlyph(TButtonType Type);

// The glyph size a button of this size asks for: 16 below a smaller side of
// 33 pixels, 24 below 41, else 32.
int ButtonGlyphSize(const QSize &ButtonSize);

// The icon of a glyph button. A PNG glyph gets its disabled look from
// Options; a bitmap strip of NumGlyphs glyphs gives normal, disabled,
// pressed and down images in that order, transparent where a pixel has the
// colour of the strip's bottom-left pixel.
QIcon GlyphButtonIcon(const QImage &Png, const QImage &Bitmap, int NumGlyphs, TPngOptions Options);
// The size of one image of that icon.
QSize GlyphButtonIconSize(const QImage &Png, const QImage &Bitmap, int NumGlyphs);
