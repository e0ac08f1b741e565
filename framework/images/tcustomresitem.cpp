/*
 * Stores a glyph range and throws when it begins after it ends, so ImageCount is at least 1 for a
 * constructed item.
 */
#include "framework/images/tcustomresitem.h"

#include "platform/vcl/exception.h"

TCustomResItem::TCustomResItem(int GlyphBegin, int GlyphEnd) : FGlyphBegin(GlyphBegin), FGlyphEnd(GlyphEnd)
{
    if (GlyphBegin > GlyphEnd)
        throw Exception(QStringLiteral("GlyphBegin darf nicht größer als GlyphEnd sein"));
}
