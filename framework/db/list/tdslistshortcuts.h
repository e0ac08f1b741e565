#pragma once
// One configurable shortcut per standard button of the list frame, index 1
// to 17 in button order. A shortcut is a key with its modifiers as one
// value (QKeyCombination::toCombined()); 0 is none, the default of all.
// The list frame acts on 1 to 11 and 15 only.

#include "framework/db/list/tqorquerydlgbutton.h"

#include <array>

class TDSListShortCuts
{
public:
    // Index 1 to 17; 0 for any other index.
    int ShortCut(int index) const;
    void SetShortCut(int index, int value);
    int ShortCutOf(TQORQueryDlgButton button) const { return ShortCut(int(button) + 1); }

    int Anlegen() const { return ShortCut(1); }
    void SetAnlegen(int v) { SetShortCut(1, v); }
    int Bearbeiten() const { return ShortCut(2); }
    void SetBearbeiten(int v) { SetShortCut(2, v); }
    int Duplizieren() const { return ShortCut(3); }
    void SetDuplizieren(int v) { SetShortCut(3, v); }
    int Loeschen() const { return ShortCut(4); }
    void SetLoeschen(int v) { SetShortCut(4, v); }
    int Importieren() const { return ShortCut(5); }
    void SetImportieren(int v) { SetShortCut(5, v); }
    int Exportieren() const { return ShortCut(6); }
    void SetExportieren(int v) { SetShortCut(6, v); }
    int Drucken() const { return ShortCut(7); }
    void SetDrucken(int v) { SetShortCut(7, v); }
    int ErsterDatensatz() const { return ShortCut(8); }
    void SetErsterDatensatz(int v) { SetShortCut(8, v); }
    int VorherigerDatensatz() const { return ShortCut(9); }
    void SetVorherigerDatensatz(int v) { SetShortCut(9, v); }
    int NaechsterDatensatz() const { return ShortCut(10); }
    void SetNaechsterDatensatz(int v) { SetShortCut(10, v); }
    int LetzterDatensatz() const { return ShortCut(11); }
    void SetLetzterDatensatz(int v) { SetShortCut(11, v); }
    int Suchen() const { return ShortCut(12); }
    void SetSuchen(int v) { SetShortCut(12, v); }
    int Filtern() const { return ShortCut(13); }
    void SetFiltern(int v) { SetShortCut(13, v); }
    int Aktualisieren() const { return ShortCut(14); }
    void SetAktualisieren(int v) { SetShortCut(14, v); }
    int Helfen() const { return ShortCut(15); }
    void SetHelfen(int v) { SetShortCut(15, v); }
    int Uebernehmen() const { return ShortCut(16); }
    void SetUebernehmen(int v) { SetShortCut(16, v); }
    int Abbrechen() const { return ShortCut(17); }
    void SetAbbrechen(int v) { SetShortCut(17, v); }

private:
    std::array<int, QueryDlgButtonCount> FShortCuts{};
};
