/*
 * Owns the items of a resource list and converts them to and from text lines. Adding and replacing
 * build the new item first and pass it to Put, so a bad glyph range throws before the list is
 * touched. Assign and SetResourceStrings rebuild the list between BeginUpdate and EndUpdate, so
 * OnChange runs once at the end, or later if an outer bracket is open.
 */
#include "framework/images/tqorreslist.h"

#include "framework/images/totherresitem.h"
#include "framework/images/tqorresitem.h"

#include <algorithm>

int TQorResList::AddResource(const QString &ResourceName, int GlyphBegin, int GlyphEnd)
{
    Put(Count(), std::make_unique<TOtherResItem>(ResourceName, GlyphBegin, GlyphEnd));
    return Count() - 1;
}

int TQorResList::AddGlyph(TQORBMPResources GlyphId, int GlyphBegin, int GlyphEnd)
{
    Put(Count(), std::make_unique<TQORResItem>(GlyphId, GlyphBegin, GlyphEnd));
    return Count() - 1;
}

void TQorResList::ReplaceResource(int Index, const QString &ResourceName, int GlyphBegin, int GlyphEnd)
{
    Put(Index, std::make_unique<TOtherResItem>(ResourceName, GlyphBegin, GlyphEnd));
}

void TQorResList::ReplaceGlyph(int Index, TQORBMPResources GlyphId, int GlyphBegin, int GlyphEnd)
{
    Put(Index, std::make_unique<TQORResItem>(GlyphId, GlyphBegin, GlyphEnd));
}

void TQorResList::Put(int Index, std::unique_ptr<TCustomResItem> Item)
{
    // An index equal to Count appends, also when it comes from a Replace call; any other index
    // outside the list makes at() throw before Changed runs.
    if (Index == Count())
        FItems.push_back(std::move(Item));
    else
        FItems.at(Index) = std::move(Item);
    Changed();
}

void TQorResList::Delete(int Index)
{
    // Index must lie in 0 to Count - 1; erase does not check it.
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TQorResList::Clear()
{
    FItems.clear();
    Changed();
}

void TQorResList::Assign(const TQorResList &Source)
{
    BeginUpdate();
    FItems.clear();
    for (const auto &item : Source.FItems) {
        // The kind is kept, not just the name, because ResourceStrings writes the two kinds
        // differently.
        if (const auto *glyph = dynamic_cast<const TQORResItem *>(item.get()))
            FItems.push_back(std::make_unique<TQORResItem>(glyph->Glyph(), item->GlyphBegin(), item->GlyphEnd()));
        else
            FItems.push_back(std::make_unique<TOtherResItem>(item->GetResourceName(), item->GlyphBegin(), item->GlyphEnd()));
    }
    EndUpdate();
}

void TQorResList::EndUpdate()
{
    // Only the outermost EndUpdate notifies, even if nothing changed in between. A surplus call is
    // ignored instead of driving the count below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TQorResList::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange();
}

int TQorResList::GetImageIndex(int ItemIndex) const
{
    // Starting at -1 turns a count into a zero-based last index: items with 1 and 3 images give 0
    // for item 0 and 3 for item 1. An ItemIndex past the end counts as the last item, a negative
    // one gives -1.
    int index = -1;
    const int last = std::min(ItemIndex, Count() - 1);
    for (int i = 0; i <= last; ++i)
        index += FItems[i]->ImageCount();
    return index;
}

QStringList TQorResList::ResourceStrings() const
{
    QStringList lines;
    for (const auto &item : FItems) {
        const auto *glyph = dynamic_cast<const TQORResItem *>(item.get());
        const bool defaults = item->GlyphBegin() == 1 && item->GlyphEnd() == 1;
        QStringList parts{glyph ? GetGlyphValueName(glyph->Glyph()) : item->GetResourceName()};
        // A resource name always carries its kind, so reading cannot mistake it for a glyph of the
        // same name. A glyph writes kind 0 only to hold the place for the range.
        if (!glyph || !defaults)
            parts << (glyph ? QStringLiteral("0") : QStringLiteral("1"));
        if (!defaults)
            parts << QString::number(item->GlyphEnd());
        // The end comes before the begin, and a begin other than 1 also makes defaults false, so
        // the end is present too: glyph bmpNew with range 2 to 3 becomes "bmpNew,0,3,2".
        if (item->GlyphBegin() != 1)
            parts << QString::number(item->GlyphBegin());
        lines << parts.join(u',');
    }
    return lines;
}

void TQorResList::SetResourceStrings(const QStringList &Lines)
{
    BeginUpdate();
    FItems.clear();
    for (const QString &line : Lines) {
        const QStringList parts = line.split(u',');
        const int end = parts.size() > 2 ? parts[2].trimmed().toInt() : 1;
        const int begin = parts.size() > 3 ? parts[3].trimmed().toInt() : 1;
        TQORBMPResources id = bmpNone;
        // Kind 1 is decided before the glyph lookup. Without it a known value name becomes a glyph
        // and any other name a resource.
        if (parts.size() > 1 && parts[1].trimmed().compare(QLatin1String("1"), Qt::CaseInsensitive) == 0)
            AddResource(parts[0].trimmed(), begin, end);
        else if (FindGlyphByValueName(parts[0].trimmed(), id))
            AddGlyph(id, begin, end);
        else
            AddResource(parts[0].trimmed(), begin, end);
    }
    EndUpdate();
}
