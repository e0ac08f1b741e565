/*
 * Keeps its own copy of a resource name and returns it through GetResourceName, while the base
 * class checks and holds the glyph range.
 */
#pragma once
// A resource item that names any resource.

#include "framework/images/tcustomresitem.h"

class TOtherResItem : public TCustomResItem
{
public:
    TOtherResItem(const QString &ResourceName, int GlyphBegin = 1, int GlyphEnd = 1)
        : TCustomResItem(GlyphBegin, GlyphEnd), FResourceName(ResourceName)
    {
    }

    QString GetResourceName() const override { return FResourceName; }

private:
    QString FResourceName;
};
