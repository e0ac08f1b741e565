/*
 * Boolean reads and writes pass through the integer accessors; the number is the only state.
 */
#include "framework/db/query/tqorsmallintfield.h"

bool TqorSmallIntField::GetAsBoolean() const
{
    return GetAsInteger() > 0;
}

void TqorSmallIntField::SetAsBoolean(bool value)
{
    SetAsInteger(value ? 1 : 0);
}
