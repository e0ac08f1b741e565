/*
 * Holds one caller-defined button; which item is the default is stored only in the collection, so
 * two items of one collection can never both be it.
 */
#include "framework/messages/tqortaskdialogbuttonitem.h"

#include "framework/core/qormodalresult.h"
#include "framework/messages/tqortaskdialogbuttons.h"
#include "platform/vcl/exception.h"

TqorTaskDialogButtonItem::TqorTaskDialogButtonItem(TqorTaskDialogButtons *collection, int id)
    : FCollection(collection)
    , FID(id)
    , FCaption(QStringLiteral("Button%1").arg(id + 1))
    , FModalResult(mrCustom + id)
{
}

void TqorTaskDialogButtonItem::SetCaption(const QString &value)
{
    // Checked before the assignment, so a refused caption leaves the old one in place.
    if (value.isEmpty())
        throw Exception(QStringLiteral("Titel darf nicht leer sein"));
    FCaption = value;
}

bool TqorTaskDialogButtonItem::Default() const
{
    return FCollection->DefaultItem() == this;
}

void TqorTaskDialogButtonItem::SetDefault(bool value)
{
    FCollection->SetDefaultItem(value ? this : nullptr);
}
