/*
 * Keeps one entry per image and fills it in two stages. ReloadImages walks the resource items,
 * checks that each picture exists and records only where to find it; Made decodes an entry when
 * Image, Png or Icon first asks for it. Every picture ends up centred in a cell of the list's
 * size. Changes are reported through NotifyChanged, which BeginUpdate and EndUpdate gather into a
 * single signal. The disabled look comes from the owned grey list if there is one, otherwise Icon
 * computes it.
 */
#include "framework/images/tcustomqorresimglist.h"

#include "framework/images/tqorgrayimagelist.h"
#include "platform/vcl/exception.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// Whole pixels, halves to even.
int RoundEven(double value)
{
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

// The picture as ARGB32 with its transparent colour (bottom-left) clear.
QImage WithTransparency(const QImage &Bitmap)
{
    QImage image = Bitmap.convertToFormat(QImage::Format_ARGB32);
    if (Bitmap.hasAlphaChannel() || image.isNull())
        return image;
    // Read before the loop, because the pixel itself is cleared when the last row is reached.
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == transparent)
                line[x] = 0;
    }
    return image;
}

} // namespace

TCustomQorResImgList::TCustomQorResImgList(int Width, int Height, QObject *parent)
    : QObject(parent), FWidth(Width), FHeight(Height)
{
    FResourceList.OnChange = [this] { ReloadImages(); };
}

TCustomQorResImgList::~TCustomQorResImgList()
{
    // FEntries is destroyed before FResourceList, so a late notice from the resource list would
    // reload into a dead vector.
    FResourceList.OnChange = nullptr;
}

void TCustomQorResImgList::SetSize(int Width, int Height)
{
    if (Width == FWidth && Height == FHeight)
        return;
    FWidth = Width;
    FHeight = Height;
    ReloadImages();
}

int TCustomQorResImgList::BlendDisabled() const
{
    return FGrayList ? FGrayList->BlendDisabled() : FBlendDisabled;
}

void TCustomQorResImgList::SetBlendDisabled(int Value)
{
    // The grey list is told before the comparison, since its value can differ from the field here.
    // The field is kept as well: it answers again once the grey list is gone. The two setters
    // below work the same way.
    if (FGrayList)
        FGrayList->SetBlendDisabled(Value);
    if (Value == FBlendDisabled)
        return;
    FBlendDisabled = Value;
    DisabledOptionsChanged();
}

bool TCustomQorResImgList::BlendOnDisabled() const
{
    return FGrayList ? FGrayList->BlendOnDisabled() : FBlendOnDisabled;
}

void TCustomQorResImgList::SetBlendOnDisabled(bool Value)
{
    if (FGrayList)
        FGrayList->SetBlendOnDisabled(Value);
    if (Value == FBlendOnDisabled)
        return;
    FBlendOnDisabled = Value;
    DisabledOptionsChanged();
}

bool TCustomQorResImgList::GrayOnDisabled() const
{
    return FGrayList ? FGrayList->GrayOnDisabled() : FGrayOnDisabled;
}

void TCustomQorResImgList::SetGrayOnDisabled(bool Value)
{
    if (FGrayList)
        FGrayList->SetGrayOnDisabled(Value);
    if (Value == FGrayOnDisabled)
        return;
    FGrayOnDisabled = Value;
    DisabledOptionsChanged();
}

void TCustomQorResImgList::SetAutoGrayImages(bool Value)
{
    if (Value == AutoGrayImages())
        return;
    if (!Value) {
        FGrayList.reset();
        return;
    }
    auto gray = std::make_unique<TQORGrayImageList>();
    // The options go in before the link, so whatever the link triggers already sees them.
    // FGrayList is set last; until then the getters answer from this list's own fields.
    gray->SetBlendOnDisabled(FBlendOnDisabled);
    gray->SetBlendDisabled(FBlendDisabled);
    gray->SetGrayOnDisabled(FGrayOnDisabled);
    gray->SetLinkedImages(this);
    FGrayList = std::move(gray);
}

void TCustomQorResImgList::BeginUpdate()
{
    ++FUpdateCount;
}

void TCustomQorResImgList::EndUpdate()
{
    // The check for a positive count makes a surplus EndUpdate harmless. With nested updates only
    // the outermost one emits, and only if something changed.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangePending) {
        FChangePending = false;
        Q_EMIT Changed();
    }
}

void TCustomQorResImgList::NotifyChanged()
{
    if (FUpdateCount > 0) {
        FChangePending = true;
        return;
    }
    Q_EMIT Changed();
}

void TCustomQorResImgList::ReloadImages()
{
    BeginUpdate();
    FEntries.clear();
    // Marks the change right after clearing, so that a list left empty is reported too.
    NotifyChanged();
    struct UpdateEnd
    {
        TCustomQorResImgList *list;
        // Runs on the early return and when a missing resource throws, so the update count is
        // balanced on each way out.
        ~UpdateEnd() { list->EndUpdate(); }
    } updateEnd{this};
    if (FWidth <= 0 || FHeight <= 0)
        return;
    // The shorter side decides the variant: a 32x16 list looks up size 16.
    const int size = std::min(FWidth, FHeight);
    for (int i = 0; i < FResourceList.Count(); ++i) {
        const TCustomResItem &item = FResourceList.GetItem(i);
        const QString name = item.GetResourceName();
        QSize picture;
        // A readable PNG wins here whatever the bitmap's size, so a bitmap entry arises only where
        // no PNG was found.
        if (PngResourceSize(picture, name, size))
            AddPngEntry(name, size);
        else if (BitmapResourceSize(picture, name, size))
            AddBitmapGlyphEntries(name, size, GetGlyphCount(picture), item);
        else
            throw Exception(QStringLiteral("Resource %1 nicht gefunden").arg(name));
    }
}

const TCustomQorResImgList::TEntry &TCustomQorResImgList::Made(int Index) const
{
    // at throws for an index out of range. The entries are mutable so that a const call can fill
    // them. The returned reference lasts only until entries are added or cleared.
    TEntry &entry = FEntries.at(Index);
    if (entry.ResourceName.isEmpty())
        return entry;
    if (entry.Glyph == 0)
        MakePngImage(entry);
    else
        MakeBitmapGlyph(entry);
    entry.ResourceName.clear();
    return entry;
}

QImage TCustomQorResImgList::FitIntoCell(const QImage &Picture, bool Smooth) const
{
    QImage cell(FWidth, FHeight, QImage::Format_ARGB32);
    cell.fill(Qt::transparent);
    QSize fitted = Picture.size();
    if (fitted.width() > FWidth || fitted.height() > FHeight) {
        // Scaled, never cropped: the largest size with the picture's aspect.
        const double ratio = double(Picture.width()) / Picture.height();
        // Fits the height first, then the width if still too wide: 48x24 in a 16x16 cell has ratio
        // 2, goes to 32x16, then to 16x8 and is drawn at (0, 4).
        fitted = QSize(RoundEven(FHeight * ratio), FHeight);
        if (fitted.width() > FWidth)
            fitted = QSize(FWidth, RoundEven(FWidth / ratio));
    }
    const QImage scaled = fitted == Picture.size()
                              ? Picture
                              : Picture.scaled(fitted, Qt::IgnoreAspectRatio,
                                               Smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    QPainter painter(&cell);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((FWidth - fitted.width()) / 2, (FHeight - fitted.height()) / 2, scaled);
    return cell;
}

void TCustomQorResImgList::DisableImage(QImage &Image) const
{
    LightenBitmap(Image, GrayOnDisabled(), BlendDisabled());
}

void TCustomQorResImgList::AddPngEntry(const QString &Name, int Size)
{
    FEntries.push_back({Name, Size, 0, 0, {}, {}});
    NotifyChanged();
}

void TCustomQorResImgList::AddBitmapGlyphEntries(const QString &Name, int Size, int GlyphCount,
                                                 const TCustomResItem &Item)
{
    // Glyph numbers start at 1, since 0 marks a PNG entry, so GlyphEnd may equal the count but not
    // exceed it.
    if (GlyphCount < Item.GlyphEnd())
        throw Exception(QStringLiteral("Glyphgrenze für Resource %1 ist falsch").arg(Item.GetResourceName()));
    for (int i = Item.GlyphBegin(); i <= Item.GlyphEnd(); ++i) {
        FEntries.push_back({Name, Size, i, GlyphCount, {}, {}});
        NotifyChanged();
    }
}

void TCustomQorResImgList::MakePngImage(TEntry &Entry) const
{
    // A resource that went unreadable since the reload leaves an empty cell.
    QImage picture;
    LoadPngResource(picture, Entry.ResourceName, Entry.Size);
    QImage image = FitIntoCell(picture.convertToFormat(QImage::Format_ARGB32), true);
    if (FIsGreyList) {
        if (BlendOnDisabled())
            BlendPng(image, 127);
        if (GrayOnDisabled())
            GrayscalePng(image, 255);
    }
    // Png holds the fitted cell, not the picture as read, so the disabled look made from it in
    // Icon has the list's size.
    Entry.Png = image;
    Entry.Image = image;
}

void TCustomQorResImgList::MakeBitmapGlyph(TEntry &Entry) const
{
    QImage bitmap;
    LoadGlyphGraphic(bitmap, Entry.ResourceName, Entry.Size);
    // In a 64x16 strip of 4, glyph 3 starts at x = 32 and is 16 wide. The glyph is cut out before
    // transparency is applied, so its own bottom-left pixel decides.
    const int glyphWidth = bitmap.width() / Entry.GlyphCount;
    const int left = (Entry.Glyph - 1) * glyphWidth;
    const QImage glyph = bitmap.copy(left, 0, std::min(glyphWidth, bitmap.width() - left), bitmap.height());
    // Scaling without smoothing keeps the hard edges of the cleared background.
    QImage image = FitIntoCell(WithTransparency(glyph), false);
    if (FIsGreyList)
        DisableImage(image);
    Entry.Image = image;
}

int TCustomQorResImgList::AddImage(const QImage &Image)
{
    QImage image = FitIntoCell(WithTransparency(Image), true);
    if (FIsGreyList)
        DisableImage(image);
    // The empty name marks the entry as made. No resource item stands behind it, so the next
    // ReloadImages drops it.
    FEntries.push_back({QString(), 0, 0, 0, image, {}});
    NotifyChanged();
    return Count() - 1;
}

QIcon TCustomQorResImgList::Icon(int Index) const
{
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(Image(Index)), QIcon::Normal);
    QImage disabled;
    // The index is checked because the grey list may hold fewer images. Without a grey image, a
    // PNG is blended and greyed as the options say, and other images go through LightenBitmap.
    if (FGrayList && Index < FGrayList->Count()) {
        disabled = FGrayList->Image(Index);
    } else if (!Png(Index).isNull()) {
        disabled = DisabledPng(Png(Index), (BlendOnDisabled() ? pngBlendOnDisabled : 0) |
                                               (GrayOnDisabled() ? pngGrayscaleOnDisabled : 0));
    } else {
        disabled = Image(Index);
        DisableImage(disabled);
    }
    icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    return icon;
}

void TCustomQorResImgList::Assign(const TCustomQorResImgList &Source)
{
    BeginUpdate();
    struct UpdateEnd
    {
        TCustomQorResImgList *list;
        ~UpdateEnd() { list->EndUpdate(); }
    } updateEnd{this};
    FResourceList.Assign(Source.ResourceList());
    // Images past the resource items exist only as pixels: with 5 from resources and 7 in all, 5
    // and 6 are copied and fitted to this list's cell.
    for (int i = Source.ResourceList().ImageCount(); i < Source.Count(); ++i)
        AddImage(Source.Image(i));
}
