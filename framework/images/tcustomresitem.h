#pragma once
// One entry of a resource image list: a resource and the range of glyphs
// (1-based, GlyphBegin <= GlyphEnd) it contributes.

#include <QString>

class TCustomResItem
{
public:
    // Throws Exception when GlyphBegin > GlyphEnd.
    TCustomResItem(int GlyphBegin, int GlyphEnd);
    virtual ~TCustomResItem() = default;

    int GlyphBegin() const { return FGlyphBegin; }
    int GlyphEnd() const { return FGlyphEnd; }
    int ImageCount() const { return FGlyphEnd - FGlyphBegin + 1; }

    virtual QString GetResourceName() const = 0;

private:
    int FGlyphBegin;
    int FGlyphEnd;
};
