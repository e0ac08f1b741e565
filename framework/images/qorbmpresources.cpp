/*
 * Turns resource names into picture files in a chain of folders, decodes them and derives button
 * looks from them. A standard glyph id only yields a name. FindSizedResource then picks size
 * variant and folder for it, and LoadFound decodes the file and remembers the result. LoadGlyph
 * adds a disabled half to single glyphs. The added folders and the remembered pictures are shared
 * statics, so a change to the first has to empty the second.
 */
#include "framework/images/qorbmpresources.h"

#include "platform/vcl/ansistring.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

struct TGlyphEntry
{
    const char *ValueName;
    const char *ResourceName;
};

// The row number is the enum value, so rows must keep the order of TQORBMPResources: bmpNew is 6
// and row 6 holds BTNANLEGEN. A surplus row does not compile, but a missing one leaves null
// pointers at the end. An empty resource name marks an id without a picture.
constexpr std::array<TGlyphEntry, GlyphIdCount> Glyphs{{
    {"bmpNone", ""},
    {"bmpOk", "BTNUEBERNEHMEN"},
    {"bmpCancel", "BTNABBRECHEN"},
    {"bmpHelp", "BTNHILFE"},
    {"bmpRetry", "BTNAKTUALISIEREN"},
    {"bmpAll", "BTNCHECKS"},
    {"bmpNew", "BTNANLEGEN"},
    {"bmpEdit", "BTNBEARBEITEN"},
    {"bmpCopy", "BTNKOPIEREN"},
    {"bmpCut", "BTNAUSSCHNEIDEN"},
    {"bmpPaste", "BTNEINFUEGEN"},
    {"bmpDelete", "BTNLOESCHEN"},
    {"bmpImport", "BTNIMPORTIEREN"},
    {"bmpExport", "BTNEXPORTIEREN"},
    {"bmpPreview", "BTNVORSCHAU"},
    {"bmpPrint", "BTNDRUCKEN"},
    {"bmpPrinterSettings", "BTNDRUCKOPTIONEN"},
    {"bmpFirst", "BTNERSTER"},
    {"bmpPrior", "BTNVORHERIGER"},
    {"bmpNext", "BTNNAECHSTER"},
    {"bmpLast", "BTNLETZTER"},
    {"bmpFilter", "BTNFILTERN"},
    {"bmpSeek", "BTNSUCHEN"},
    {"bmpPartialSeek", "BTNTEILTEXTSUCHE"},
    {"bmpTools", "BTNWERKZEUG"},
    {"bmpDoor", "BTNBEENDEN"},
    {"bmpOpen", "BTNOEFFNEN"},
    {"bmpSave", "BTNSPEICHERN"},
    {"bmpPack", "BTNARCHIVIEREN"},
    {"bmpUnPack", ""},
    {"bmpFonts", "BTNSCHRIFTART"},
    {"bmpBackup", "BTNSICHERN"},
    {"bmpRestore", "BTNRESTORE"},
    {"bmpEmail", "BTNEMAIL"},
    {"bmpWEB", "BTNINTERNET"},
    {"bmpTreeView", "BTNBAUMANSICHT"},
    {"bmpCDWrite", "BTNBRENNEN"},
    {"bmpInfo", "BTNINFORMATION"},
    {"bmpCalender", "BTNKALENDER"},
    {"bmpNote", "BTNNOTIZEN"},
    {"bmpCalc", "BTNRECHNER"},
    {"bmpScanner", "BTNSCANNEN"},
    {"bmpSend", "BTNSENDEN"},
    {"bmpPhone", "BTNTELEFON"},
    {"bmpMSWord", "BTNWORD"},
    {"bmpMSExcel", "BTNEXCEL"},
    {"bmpTop", "BTNTOP"},
    {"bmpUp", "BTNUP"},
    {"bmpDown", "BTNDOWN"},
    {"bmpBottom", "BTNBOTTOM"},
    {"bmpUebernehmen", "BTNUEBERNEHMEN"},
    {"bmpStart", "BTNSTART"},
}};

// Every file in resources/png. The standard glyphs come in all three sizes;
// the pictures named with their size are one file each.
constexpr TGlyphResourceFile Files[] = {
    {"BTNUEBERNEHMEN", 16, true},    {"BTNABBRECHEN", 16, true},     {"BTNHILFE", 16, true},
    {"BTNAKTUALISIEREN", 16, true},  {"BTNCHECKS", 16, true},        {"BTNANLEGEN", 16, true},
    {"BTNBEARBEITEN", 16, true},     {"BTNKOPIEREN", 16, true},      {"BTNAUSSCHNEIDEN", 16, true},
    {"BTNEINFUEGEN", 16, true},      {"BTNLOESCHEN", 16, true},      {"BTNIMPORTIEREN", 16, true},
    {"BTNEXPORTIEREN", 16, true},    {"BTNVORSCHAU", 16, true},      {"BTNDRUCKEN", 16, true},
    {"BTNDRUCKOPTIONEN", 16, true},  {"BTNERSTER", 16, true},        {"BTNVORHERIGER", 16, true},
    {"BTNNAECHSTER", 16, true},      {"BTNLETZTER", 16, true},       {"BTNFILTERN", 16, true},
    {"BTNSUCHEN", 16, true},         {"BTNTEILTEXTSUCHE", 16, true}, {"BTNWERKZEUG", 16, true},
    {"BTNBEENDEN", 16, true},        {"BTNOEFFNEN", 16, true},       {"BTNSPEICHERN", 16, true},
    {"BTNARCHIVIEREN", 16, true},    {"BTNSCHRIFTART", 16, true},    {"BTNSICHERN", 16, true},
    {"BTNRESTORE", 16, true},        {"BTNEMAIL", 16, true},         {"BTNINTERNET", 16, true},
    {"BTNBAUMANSICHT", 16, true},    {"BTNBRENNEN", 16, true},       {"BTNINFORMATION", 16, true},
    {"BTNKALENDER", 16, true},       {"BTNNOTIZEN", 16, true},       {"BTNRECHNER", 16, true},
    {"BTNSCANNEN", 16, true},        {"BTNSENDEN", 16, true},        {"BTNTELEFON", 16, true},
    {"BTNWORD", 16, true},           {"BTNEXCEL", 16, true},         {"BTNTOP", 16, true},
    {"BTNUP", 16, true},             {"BTNDOWN", 16, true},          {"BTNBOTTOM", 16, true},
    {"BTNSTART", 16, true},
    // Message kinds.
    {"BTNERROR", 16, true},          {"BTNWARNING", 16, true},       {"BTNQUESTION", 16, true},
    // Folders and tree bullets of the program information.
    {"BTNFOLDERVIEW", 16, true},     {"BTNFOLDERCLOSED", 16, true},
    {"BTNBULLETTRIANGLEGREEN", 16, true},
    // The main window's actions.
    {"BTNLOHNARTEN", 16, true},      {"BTNPERSONALERFASSEN", 16, true},
    {"BTNMANDANTWECHSELN", 16, true}, {"BTNEINSTELLUNGEN", 16, true},
    {"BTNERFASSUNGSLISTE", 16, true}, {"BTNKOSTENSTELLE", 16, true},
    {"BTNKOSTENTRAEGER", 16, true},  {"BTNMONATSWECHSEL", 16, true},
    // Pictures of one size.
    {"BTNLIZENZ_32", 32, false},     {"BENUTZER_LOGIN_48", 48, false},
};

QStringList &ExtraModules()
{
    // Built on first use, so a folder can be added even while other static objects are still being
    // initialised.
    static QStringList modules;
    return modules;
}

QString FileSuffix(const QString &Type)
{
    return Type == RT_BITMAP ? QStringLiteral(".bmp") : QStringLiteral(".png");
}

bool IsReadableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// Pictures already read, by type, name, size and format; a null image for
// one that is not there. Every form shows the same few button pictures, and
// a dialog made for each look-up must not read and decode them each time.
// The list is emptied when the resource folders change.
QHash<QString, QImage> &LoadedPictures()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

bool LoadFound(QImage &Image, const QString &Name, const QString &Type, int Size, QImage::Format Format)
{
    // The key holds the size asked for, not that of the file found: requests for 16 and 20 keep
    // two entries even when both end at the plain file.
    const QString key = Type + u'/' + Name + u'/' + QString::number(Size) + u'/' + QString::number(int(Format));
    QHash<QString, QImage> &pictures = LoadedPictures();
    auto known = pictures.constFind(key);
    if (known == pictures.constEnd()) {
        QImage picture;
        QString found, module;
        if (FindSizedResource(Name, Type, found, Size, module)) {
            const QImage loaded(ResourceFilePath(module, found, Type));
            if (!loaded.isNull())
                picture = loaded.convertToFormat(Format);
        }
        // Stores a failure too, as a null image, so the next request fails without searching the
        // folders again. The insertion may move the table, so the iterator is taken anew from its
        // result.
        known = pictures.insert(key, picture);
    }
    if (known->isNull())
        return false;
    // Shares the pixels with the list; QImage copies them when the caller first writes, so an
    // edited picture does not reach the list.
    Image = *known;
    return true;
}

// Bypasses the remembered pictures and decodes no pixels. A header can be readable while the
// pixels are damaged, so success here does not promise that LoadFound gets a picture.
bool FoundSize(QSize &Picture, const QString &Name, const QString &Type, int Size)
{
    QString found, module;
    if (!FindSizedResource(Name, Type, found, Size, module))
        return false;
    QImageReader reader(ResourceFilePath(module, found, Type));
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    if (!size.isValid())
        return false;
    Picture = size;
    return true;
}

} // namespace

QString GetGlyphResourceName(int Id)
{
    // The mask yields 0..127 even for a negative Id, so checking the upper end is enough: 0x81
    // becomes 1 and gives BTNUEBERNEHMEN, while 60 lies past the table and gives an empty string.
    const int index = Id & 0x7F;
    if (index >= GlyphIdCount)
        return {};
    return QString::fromLatin1(Glyphs[index].ResourceName);
}

QString GetGlyphValueName(TQORBMPResources Id)
{
    if (Id >= GlyphIdCount)
        return {};
    return QString::fromLatin1(Glyphs[Id].ValueName);
}

bool FindGlyphByValueName(const QString &Name, TQORBMPResources &Id)
{
    // The array index is the id; on a miss Id keeps the caller's value.
    for (int i = 0; i < GlyphIdCount; ++i) {
        if (Name.compare(QLatin1String(Glyphs[i].ValueName), Qt::CaseInsensitive) == 0) {
            Id = static_cast<TQORBMPResources>(i);
            return true;
        }
    }
    return false;
}

void AddResourceModule(const QString &Folder)
{
    if (!ExtraModules().contains(Folder))
        ExtraModules().append(Folder);
    // The new folder may supply a name remembered as missing, or a better size than the one
    // already loaded.
    LoadedPictures().clear();
}

void RemoveResourceModule(const QString &Folder)
{
    ExtraModules().removeAll(Folder);
    LoadedPictures().clear();
}

QStringList ResourceModules()
{
    // The program's module comes first, so an added folder cannot replace a picture of the same
    // file name, only supply further ones.
    return QStringList{ProgramResourceModule} + ExtraModules();
}

QString ResourceFilePath(const QString &Module, const QString &Name, const QString &Type)
{
    // For example, ":/res" with "btnHilfe_24" and RT_PNG gives ":/res/PNG/BTNHILFE_24.png".
    return Module + u'/' + Type + u'/' + Ansi::UpperCase(Name) + FileSuffix(Type);
}

bool FindResourceModule(const QString &Name, const QString &Type, QString &Module)
{
    if (Name.isEmpty())
        return false;
    for (const QString &module : ResourceModules()) {
        if (IsReadableFile(ResourceFilePath(module, Name, Type))) {
            Module = module;
            return true;
        }
    }
    return false;
}

bool FindSizedResource(const QString &Name, const QString &Type, QString &FoundName, int Size,
                       QString &Module)
{
    QStringList candidates;
    if (Size >= 32)
        candidates << Name + QStringLiteral("_32");
    if (Size >= 24)
        candidates << Name + QStringLiteral("_24");
    candidates << Name;
    // Size counts before folder: a candidate is looked for in every module before the next one is
    // tried. For size 24 a NAME_24 in an added folder therefore beats the plain NAME in the
    // program's module. FoundName and Module are written only on a hit.
    for (const QString &candidate : candidates) {
        if (FindResourceModule(candidate, Type, Module)) {
            FoundName = candidate;
            return true;
        }
    }
    return false;
}

bool LoadPngResource(QImage &Png, const QString &Name, int Size)
{
    return LoadFound(Png, Name, RT_PNG, Size, QImage::Format_ARGB32);
}

bool LoadBitmapResource(QImage &Bitmap, const QString &Name, int Size)
{
    return LoadFound(Bitmap, Name, RT_BITMAP, Size, QImage::Format_RGB32);
}

bool PngResourceSize(QSize &Picture, const QString &Name, int Size)
{
    return FoundSize(Picture, Name, RT_PNG, Size);
}

bool BitmapResourceSize(QSize &Picture, const QString &Name, int Size)
{
    return FoundSize(Picture, Name, RT_BITMAP, Size);
}

bool LoadGlyphGraphic(QImage &Bitmap, const QString &Name, int Size)
{
    QImage png, bitmap;
    const bool hasPng = LoadPngResource(png, Name, Size);
    const bool hasBitmap = LoadBitmapResource(bitmap, Name, Size);
    // A 32x16 bitmap strip (512 pixels) beats a 16x16 PNG (256); at equal area the PNG wins. The
    // products are 64-bit so that large sides do not overflow.
    if (hasBitmap && (!hasPng || qint64(bitmap.width()) * bitmap.height() > qint64(png.width()) * png.height()))
        Bitmap = bitmap;
    else if (hasPng)
        Bitmap = png;
    return hasPng || hasBitmap;
}

bool LoadGlyph(QImage &Bitmap, const QString &Name, int Size)
{
    QImage loaded;
    if (!LoadGlyphGraphic(loaded, Name, Size))
        return false;
    // A picture that counts as two or more glyphs goes out as read, with whatever looks it holds.
    if (GetGlyphCount(loaded) != 1) {
        Bitmap = loaded;
        return true;
    }
    // Shares its pixels with loaded until LightenBitmap writes, so loaded stays intact for the
    // left half. A 16x16 glyph becomes 32x16, with the disabled look starting at x = 16.
    QImage disabled = loaded;
    LightenBitmap(disabled, true, 100);
    QImage both(loaded.width() * 2, loaded.height(), loaded.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A picture with alpha stays transparent around the glyph; one without
    // keeps the transparent colour that bitmap glyphs are read with.
    both.fill(loaded.hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::magenta));
    QPainter painter(&both);
    // Source copies colour and alpha as they are; the default mode would blend half-clear pixels
    // with the fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, loaded);
    painter.drawImage(loaded.width(), 0, disabled);
    painter.end();
    Bitmap = both;
    return true;
}

bool LoadStandardGlyph(QImage &Bitmap, TQORBMPResources Id, int Size)
{
    return LoadGlyph(Bitmap, GetGlyphResourceName(Id), Size);
}

int GetGlyphCount(const QImage &Bitmap)
{
    return GetGlyphCount(Bitmap.size());
}

int GetGlyphCount(const QSize &Bitmap)
{
    if (Bitmap.isEmpty())
        return 1;
    // Integer form of width / height + 1/2: 24x16 gives 64 / 32 = 2, 23x16 gives 62 / 32 = 1. The
    // check above also keeps a zero height out of the division.
    const int rounded = (2 * Bitmap.width() + Bitmap.height()) / (2 * Bitmap.height());
    return std::clamp(rounded, 1, 4);
}

// Each channel moves by about Amount * (1 - c / 255), so dark values change most and 255 not at
// all. With 100, a channel of 50 becomes 100 + 50 - 19 = 131. Grey then takes the plain mean of
// the changed channels: (50, 50, 255) ends at (131 + 131 + 255) / 3 = 172.
void LightenBitmap(QImage &Bitmap, bool Grey, int Amount)
{
    if (Bitmap.isNull())
        return;
    Amount = std::clamp(Amount, -255, 255);
    std::array<int, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = Amount * c / 255;
    if (Bitmap.format() != QImage::Format_ARGB32 && Bitmap.format() != QImage::Format_RGB32)
        Bitmap = Bitmap.convertToFormat(Bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The comparison below includes alpha, so a pixel of the same colour but another alpha is
    // still changed.
    const QRgb reference = Bitmap.pixel(0, Bitmap.height() - 1);
    for (int y = 0; y < Bitmap.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(Bitmap.scanLine(y));
        for (int x = 0; x < Bitmap.width(); ++x) {
            const QRgb pixel = line[x];
            if (pixel == reference)
                continue;
            int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            if (Amount != 0) {
                r = std::clamp(Amount + r - table[r], 0, 255);
                g = std::clamp(Amount + g - table[g], 0, 255);
                b = std::clamp(Amount + b - table[b], 0, 255);
            }
            if (Grey)
                r = g = b = (r + g + b) / 3;
            line[x] = qRgba(r, g, b, qAlpha(pixel));
        }
    }
}

void BlendPng(QImage &Png, int Amount)
{
    Amount = std::clamp(Amount, 0, 255);
    Png = Png.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Png.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(Png.scanLine(y));
        // With 127 an opaque pixel gets alpha 255 * 128 / 255 = 128, and 200 becomes 100. The
        // colour stays.
        for (int x = 0; x < Png.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * (255 - Amount) / 255);
    }
}

void GrayscalePng(QImage &Png, int Amount)
{
    Amount = std::clamp(Amount, 0, 255);
    Png = Png.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Png.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(Png.scanLine(y));
        for (int x = 0; x < Png.width(); ++x) {
            const QRgb p = line[x];
            const int grey = qGray(p);
            // At 255 the channel lands on the grey value; at 127 a channel of 200 with grey 100
            // becomes 200 - 49 = 151. qGray weighs the channels, unlike the mean in LightenBitmap.
            auto mix = [&](int c) { return c + (grey - c) * Amount / 255; };
            line[x] = qRgba(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)), qAlpha(p));
        }
    }
}

QImage DisabledPng(const QImage &Png, TPngOptions Options)
{
    // The first write detaches result, so Png stays as it is. Blending changes only alpha and
    // greyscale only colour, so their order does not matter.
    QImage result = Png;
    if (Options & pngBlendOnDisabled)
        BlendPng(result, 127);
    if (Options & pngGrayscaleOnDisabled)
        GrayscalePng(result, 255);
    return result;
}

std::span<const TGlyphResourceFile> GlyphResourceFiles()
{
    return Files;
}
