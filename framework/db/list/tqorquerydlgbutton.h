#pragma once
// The standard record buttons of the list frame and a set of them.
//
// The order is the order of the buttons' shortcuts (TDSListShortCuts index
// 1 to 17) and of the questions to OnButtonEnable. btnSuchen has no button
// of its own: the search line is governed by ShowSearchBar.

#include <QtGlobal>

#include <initializer_list>

enum class TQORQueryDlgButton : quint8 {
    btnAnlegen,
    btnBearbeiten,
    btnDuplizieren,
    btnLoeschen,
    btnImportieren,
    btnExportieren,
    btnDrucken,
    btnErsterDatensatz,
    btnVorherigerDatensatz,
    btnNaechsterDatensatz,
    btnLetzterDatensatz,
    btnSuchen,
    btnFiltern,
    btnAktualisieren,
    btnHelfen,
    btnUebernehmen,
    btnAbbrechen,
};
inline constexpr int QueryDlgButtonCount = 17;

class TQORQueryDlgButtons
{
public:
    constexpr TQORQueryDlgButtons() = default;
    constexpr TQORQueryDlgButtons(std::initializer_list<TQORQueryDlgButton> buttons)
    {
        for (TQORQueryDlgButton b : buttons)
            FBits |= Bit(b);
    }

    // Every value from First to Last.
    static constexpr TQORQueryDlgButtons Range(TQORQueryDlgButton first, TQORQueryDlgButton last)
    {
        TQORQueryDlgButtons set;
        for (int b = int(first); b <= int(last); ++b)
            set.FBits |= Bit(TQORQueryDlgButton(b));
        return set;
    }
    static constexpr TQORQueryDlgButtons All() { return Range(TQORQueryDlgButton::btnAnlegen, TQORQueryDlgButton::btnAbbrechen); }

    constexpr bool Contains(TQORQueryDlgButton b) const { return (FBits & Bit(b)) != 0; }
    constexpr TQORQueryDlgButtons &operator+=(TQORQueryDlgButton b)
    {
        FBits |= Bit(b);
        return *this;
    }
    constexpr TQORQueryDlgButtons &operator-=(TQORQueryDlgButton b)
    {
        FBits &= ~Bit(b);
        return *this;
    }
    constexpr TQORQueryDlgButtons operator+(const TQORQueryDlgButtons &other) const
    {
        TQORQueryDlgButtons set;
        set.FBits = FBits | other.FBits;
        return set;
    }
    constexpr bool operator==(const TQORQueryDlgButtons &other) const = default;
    constexpr bool IsEmpty() const { return FBits == 0; }

private:
    static constexpr quint32 Bit(TQORQueryDlgButton b) { return quint32(1) << int(b); }

    quint32 FBits = 0;
};

// What a new list frame allows: everything but the four navigation buttons
// (and TQORQueryDlgButton::btnSuchen, which has no button).
inline constexpr TQORQueryDlgButtons DefaultListFrameButtons =
    TQORQueryDlgButtons::Range(TQORQueryDlgButton::btnAnlegen, TQORQueryDlgButton::btnDrucken) + TQORQueryDlgButtons::Range(TQORQueryDlgButton::btnFiltern, TQORQueryDlgButton::btnAbbrechen);
