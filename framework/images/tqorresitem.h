#pragma once
// A resource item that names one of the standard glyphs.

#include "framework/images/qorbmpresources.h"
#include "framework/images/tcustomresitem.h"

class TQORResItem : public TCustomResItem
{
public:
    TQORResItem(TQORBMPResources Glyph, int GlyphBegin = 1, int GlyphEnd = 1)
        : TCustomResItem(GlyphBegin, GlyphEnd), FGlyph(Glyph)
    {
    }

    TQORBMPResources Glyph() const { return FGlyph; }
    QString GetResourceName() const override { return GetGlyphResourceName(FGlyph); }

private:
    TQORBMPResources FGlyph;
};
