#pragma once
// The owned list of resource items of an image list. Every insertion or
// removal calls OnChange, except inside BeginUpdate/EndUpdate, where one
// call follows the last EndUpdate.

#include "framework/images/qorbmpresources.h"
#include "framework/images/tcustomresitem.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TQorResList
{
public:
    std::function<void()> OnChange;

    int Count() const { return int(FItems.size()); }
    const TCustomResItem &GetItem(int Index) const { return *FItems.at(Index); }

    // Append an item and answer its index. Throw Exception when GlyphBegin > GlyphEnd.
    int AddResource(const QString &ResourceName, int GlyphBegin = 1, int GlyphEnd = 1);
    int AddGlyph(TQORBMPResources GlyphId, int GlyphBegin = 1, int GlyphEnd = 1);
    void ReplaceResource(int Index, const QString &ResourceName, int GlyphBegin = 1, int GlyphEnd = 1);
    void ReplaceGlyph(int Index, TQORBMPResources GlyphId, int GlyphBegin = 1, int GlyphEnd = 1);
    void Delete(int Index);
    void Clear();
    // Copies the items of Source (same kind, name or glyph, begin and end).
    void Assign(const TQorResList &Source);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // The image index of the last image of item ItemIndex; -1 for an empty list.
    int GetImageIndex(int ItemIndex) const;
    // Images all items yield together.
    int ImageCount() const { return GetImageIndex(Count() - 1) + 1; }

    // The list as form resources keep it: per item "name[,kind[,end[,begin]]]",
    // the name a glyph's value name ("bmpNew") or a resource name with kind
    // "1", trailing defaults left out. Reading replaces the items.
    QStringList ResourceStrings() const;
    void SetResourceStrings(const QStringList &Lines);

private:
    void Changed();
    void Put(int Index, std::unique_ptr<TCustomResItem> Item);

    std::vector<std::unique_ptr<TCustomResItem>> FItems;
    int FUpdateCount = 0;
};
