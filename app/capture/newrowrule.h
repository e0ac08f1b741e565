#pragma once
// How a row being typed is left, for every way the clerk leaves it. A
// changed row is always stored (where the way would otherwise lose it, after
// a question whose "Nein" discards it), and an unchanged edit of a stored row
// is never written. A new row nobody changed (its values are defaults and
// carry-over, nobody's input) is stored only where the clerk confirms it,
// stays open where he only passes its last editor, and is dropped by every
// other way, so that no row of nothing reaches the month's export.

namespace NewRowRule {

enum class TWay {
    Save,               // Ctrl+S, Alt+S, "Speichern"
    LastFieldConfirmed, // the last editor left by Enter or Tab
    LastFieldPassed,    // the last editor left by Shift+Tab or a click
    Append,             // Ctrl+N, "Anlegen"
    GridMove,           // another row chosen in the grid or by its navigator
    PersonSwitch,       // another employee chosen
    Reload,             // the frame read again: settings, client, month, import
    Close,              // the main window closed
};

// What becomes of a new row nobody changed.
enum class TUntouched {
    Store, // posted like a typed one
    Keep,  // stays open as it is (nothing confirmed, no next row)
    Drop,  // cancelled without a question
};

TUntouched Untouched(TWay way);

} // namespace NewRowRule
