/*
 * Holds where an extra button stands beside its main button and reports changes through OnChange
 * once the new values are stored; unlike the setters, Assign notifies even when nothing differs.
 */
#include "framework/db/list/tdslftoolbuttonposition.h"

void TDSLFToolButtonPosition::SetAlign(TDSLFToolButtonAlign value)
{
    if (value == FAlign)
        return;
    FAlign = value;
    Changed();
}

void TDSLFToolButtonPosition::SetMainButton(TQORQueryDlgButton value)
{
    if (value == FMainButton)
        return;
    FMainButton = value;
    Changed();
}

void TDSLFToolButtonPosition::Assign(const TDSLFToolButtonPosition &source)
{
    FAlign = source.FAlign;
    FMainButton = source.FMainButton;
    Changed();
}

void TDSLFToolButtonPosition::Changed()
{
    if (OnChange)
        OnChange();
}
