#pragma once
// An image list filled at run time from named resources in the list's size,
// never stored with a form. Each resource item yields its glyphs: a PNG one
// image, a bitmap strip the glyphs GlyphBegin..GlyphEnd. Images keep their
// aspect ratio: a smaller picture is centred, a larger one scaled down to fit.
//
// Any change of the resource list outside an update reloads all images and
// emits Changed once. A missing resource throws "Resource %s nicht gefunden",
// a strip with fewer glyphs than asked for "Glyphgrenze für Resource %s ist
// falsch" (both Exception). Reloading finds the resources and reads only
// their sizes; each picture is decoded when its image is first asked for,
// so that a window with many actions does not decode what it never shows.
//
// With AutoGrayImages the list owns a grey copy that holds the disabled look.

#include "framework/images/qorbmpresources.h"
#include "framework/images/tqorreslist.h"

#include <QIcon>
#include <QImage>
#include <QObject>

#include <memory>
#include <vector>

class TQORGrayImageList;

class TCustomQorResImgList : public QObject
{
    Q_OBJECT

public:
    explicit TCustomQorResImgList(int Width = 16, int Height = 16, QObject *parent = nullptr);
    ~TCustomQorResImgList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int Value) { SetSize(Value, FHeight); }
    void SetHeight(int Value) { SetSize(FWidth, Value); }
    void SetSize(int Width, int Height);

    TQorResList &ResourceList() { return FResourceList; }
    const TQorResList &ResourceList() const { return FResourceList; }

    int Count() const { return int(FEntries.size()); }
    // Image Index in the list's size (ARGB32).
    const QImage &Image(int Index) const { return Made(Index).Image; }
    // The PNG behind image Index; null for images that came from bitmaps.
    const QImage &Png(int Index) const { return Made(Index).Png; }
    // Appends an image that comes from no resource (scaled to fit like the others).
    int AddImage(const QImage &Image);
    // Normal and disabled look of image Index (the disabled one from the grey
    // list when there is one).
    QIcon Icon(int Index) const;

    int BlendDisabled() const;
    void SetBlendDisabled(int Value);
    bool BlendOnDisabled() const;
    void SetBlendOnDisabled(bool Value);
    bool GrayOnDisabled() const;
    void SetGrayOnDisabled(bool Value);

    bool AutoGrayImages() const { return FGrayList != nullptr; }
    void SetAutoGrayImages(bool Value);
    // The owned grey copy; null unless AutoGrayImages.
    TQORGrayImageList *GrayList() const { return FGrayList.get(); }

    bool IsGreyList() const { return FIsGreyList; }

    // Takes over the resource items of Source (reloading them in this list's
    // size) and then the images Source holds beyond them.
    virtual void Assign(const TCustomQorResImgList &Source);

    void ReloadImages();

    void BeginUpdate();
    void EndUpdate();

Q_SIGNALS:
    void Changed();

protected:
    virtual void DisabledOptionsChanged() {}
    void NotifyChanged();

    bool FIsGreyList = false;

private:
    // One image: made at once (added by code) or from its resource on first use.
    struct TEntry
    {
        QString ResourceName; // empty once made
        int Size = 0;         // the size the resource is looked up in
        int Glyph = 0;        // 0: the PNG; else the glyph's number in the strip
        int GlyphCount = 0;
        QImage Image;
        QImage Png;
    };

    const TEntry &Made(int Index) const;
    void MakePngImage(TEntry &Entry) const;
    void MakeBitmapGlyph(TEntry &Entry) const;
    void AddPngEntry(const QString &Name, int Size);
    void AddBitmapGlyphEntries(const QString &Name, int Size, int GlyphCount, const TCustomResItem &Item);
    QImage FitIntoCell(const QImage &Picture, bool Smooth) const;
    void DisableImage(QImage &Image) const;

    int FWidth;
    int FHeight;
    TQorResList FResourceList;
    mutable std::vector<TEntry> FEntries;
    int FBlendDisabled = 100;
    bool FBlendOnDisabled = true;
    bool FGrayOnDisabled = true;
    int FUpdateCount = 0;
    bool FChangePending = false;
    std::unique_ptr<TQORGrayImageList> FGrayList;
};
