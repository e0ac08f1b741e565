#pragma once
// Where an extra tool button of the list frame stands: directly before or
// after one of the standard buttons (its main button).

#include "framework/db/list/tqorquerydlgbutton.h"

#include <functional>

enum TDSLFToolButtonAlign : quint8 { dstbaBefore, dstbaAfter };

class TDSLFToolButtonPosition
{
public:
    TDSLFToolButtonAlign Align() const { return FAlign; }
    void SetAlign(TDSLFToolButtonAlign value);
    TQORQueryDlgButton MainButton() const { return FMainButton; }
    void SetMainButton(TQORQueryDlgButton value);

    void Assign(const TDSLFToolButtonPosition &source);

    // The owning item's change notification.
    std::function<void()> OnChange;

private:
    void Changed();

    TDSLFToolButtonAlign FAlign = dstbaAfter;
    TQORQueryDlgButton FMainButton = TQORQueryDlgButton::btnAbbrechen;
};
