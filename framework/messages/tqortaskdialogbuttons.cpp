/*
 * Creates the numbered button items and drops them together with the default pointer.
 */
#include "framework/messages/tqortaskdialogbuttons.h"

TqorTaskDialogButtonItem *TqorTaskDialogButtons::Add()
{
    FItems.push_back(std::make_unique<TqorTaskDialogButtonItem>(this, FNextID++));
    return FItems.back().get();
}

// FNextID is kept, so numbers go on after clearing.
void TqorTaskDialogButtons::Clear()
{
    FDefaultItem = nullptr;
    FItems.clear();
}
