/*
 * Both Boolean accessors go through the integer ones, so no separate flag is stored.
 */
#include "framework/db/query/tqorintegerfield.h"

bool TqorIntegerField::GetAsBoolean() const
{
    return GetAsInteger() > 0;
}

void TqorIntegerField::SetAsBoolean(bool value)
{
    SetAsInteger(value ? 1 : 0);
}
