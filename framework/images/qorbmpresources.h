#pragma once
// The kit's standard glyphs and the loading of glyph pictures by resource name.
//
// A resource is a picture file in a resource module: a folder with one
// subfolder per resource type, "PNG" holding <NAME>.png and "BMP" holding
// <NAME>.bmp. The program's own module is the compiled-in ":/res"; further
// folders can be added and are searched after it, in the order added.
// Names are compared upper-cased, as resource names always were.
//
// A resource may come in size variants beside the plain 16-pixel name:
// NAME_24 for sizes from 24 and NAME_32 for sizes from 32.
//
// "Bitmap" glyphs are images whose transparent colour is the bottom-left
// pixel; a bitmap may hold several glyphs side by side (normal, disabled, ...).
// Every image handed in is the caller's; a load that fails leaves it unchanged.

#include <QImage>
#include <QString>
#include <QStringList>

#include <span>

enum TQORBMPResources : quint8 {
    bmpNone, bmpOk, bmpCancel, bmpHelp, bmpRetry, bmpAll, bmpNew, bmpEdit, bmpCopy, bmpCut,
    bmpPaste, bmpDelete, bmpImport, bmpExport, bmpPreview, bmpPrint, bmpPrinterSettings, bmpFirst,
    bmpPrior, bmpNext, bmpLast, bmpFilter, bmpSeek, bmpPartialSeek, bmpTools, bmpDoor, bmpOpen,
    bmpSave, bmpPack, bmpUnPack, bmpFonts, bmpBackup, bmpRestore, bmpEmail, bmpWEB, bmpTreeView,
    bmpCDWrite, bmpInfo, bmpCalender, bmpNote, bmpCalc, bmpScanner, bmpSend, bmpPhone, bmpMSWord,
    bmpMSExcel, bmpTop, bmpUp, bmpDown, bmpBottom, bmpUebernehmen, bmpStart
};
inline constexpr int GlyphIdCount = 52;

// The resource name of a standard glyph; only the low seven bits of Id
// count. Empty for bmpNone, bmpUnPack and ids beyond the table.
QString GetGlyphResourceName(int Id);

// The value name of a standard glyph ("bmpNew"), as form resources write it.
QString GetGlyphValueName(TQORBMPResources Id);
// Finds a standard glyph by its value name (case-insensitive).
bool FindGlyphByValueName(const QString &Name, TQORBMPResources &Id);

// Resource types.
inline const QString RT_PNG = QStringLiteral("PNG");
inline const QString RT_BITMAP = QStringLiteral("BMP");

// The compiled-in module of the program.
inline const QString ProgramResourceModule = QStringLiteral(":/res");

// Folders searched after the program's module. Adding a folder twice keeps
// one entry.
void AddResourceModule(const QString &Folder);
void RemoveResourceModule(const QString &Folder);
QStringList ResourceModules();

// The file a resource of Name and Type has in Module (whether or not it exists).
QString ResourceFilePath(const QString &Module, const QString &Name, const QString &Type);

// The first module holding the resource, in the order of ResourceModules().
bool FindResourceModule(const QString &Name, const QString &Type, QString &Module);

// Tries Name_32 when Size >= 32, then Name_24 when Size >= 24, then Name.
bool FindSizedResource(const QString &Name, const QString &Type, QString &FoundName, int Size,
                       QString &Module);

// The first hit of FindSizedResource of type "PNG" (ARGB32) or of the bitmap type.
bool LoadPngResource(QImage &Png, const QString &Name, int Size);
bool LoadBitmapResource(QImage &Bitmap, const QString &Name, int Size);

// The size of the picture LoadPngResource or LoadBitmapResource would load,
// read from the file's header alone; false where they would load nothing.
bool PngResourceSize(QSize &Picture, const QString &Name, int Size);
bool BitmapResourceSize(QSize &Picture, const QString &Name, int Size);

// PNG or bitmap: when both exist the bitmap wins only with more pixels.
bool LoadGlyphGraphic(QImage &Bitmap, const QString &Name, int Size);

// As LoadGlyphGraphic; a single glyph gets its disabled image beside it
// (twice as wide: the glyph, then the glyph lightened by 100 and greyed, on
// fuchsia where the glyph has no alpha of its own).
bool LoadGlyph(QImage &Bitmap, const QString &Name, int Size);
bool LoadStandardGlyph(QImage &Bitmap, TQORBMPResources Id, int Size);

// Number of glyphs side by side: width / height rounded half up, 1 to 4;
// 1 for an empty image.
int GetGlyphCount(const QImage &Bitmap);
int GetGlyphCount(const QSize &Bitmap);

// Lightens (Amount > 0) or darkens every pixel that differs from the
// bottom-left one (the transparent colour); Grey turns them grey too.
// Amount is clamped to -255..255. Alpha is kept.
void LightenBitmap(QImage &Bitmap, bool Grey, int Amount);

// The disabled look of a PNG glyph.
enum TPngOption : quint8 { pngBlendOnDisabled = 1, pngGrayscaleOnDisabled = 2 };
using TPngOptions = quint8;
inline constexpr TPngOptions DefaultPngOptions = pngBlendOnDisabled | pngGrayscaleOnDisabled;

// Blend: alpha scaled by (255 - Amount) / 255; greyscale: colour moved
// towards its grey value by Amount / 255. Both keep the image's size.
void BlendPng(QImage &Png, int Amount);
void GrayscalePng(QImage &Png, int Amount);
// Blend with 127 and greyscale with 255 as Options ask.
QImage DisabledPng(const QImage &Png, TPngOptions Options);

// The pictures the program ships, one row per resource name: the plain
// file's side in pixels and whether the _24 and _32 variants exist. Every
// resource name used in the program is a row of this table.
struct TGlyphResourceFile
{
    const char *Name;
    int Pixels;
    bool SizeVariants;
};
std::span<const TGlyphResourceFile> GlyphResourceFiles();
