#pragma once
// The options of the query dialog; bit number = ordinal.

#include <QFlags>

enum TQORIBQueryDialogOption {
    qdoCloseAfterEdit = 1 << 0,  // a handled New, Edit or Copy closes the list
    qdoHideByEdit = 1 << 1,      // the list is hidden while New, Edit or Copy run
    qdoFetchAllOnOpen = 1 << 2,  // the base query fetches every row on open
    qdoShowRecNo = 1 << 3,       // the status bar shows the record number
    qdoShowRecordCount = 1 << 4, // the status bar shows the record count
    qdoAskRecordCount = 1 << 5,  // the base query counts its rows on open
    qdoColumnResize = 1 << 6,    // the user may resize columns
    qdoTitleMenu = 1 << 7,       // the grid's title menu
    qdoShowSearchBar = 1 << 8,   // the frame's search line
    qdoShowFilterBar = 1 << 9,   // the grid's filter bar
};
Q_DECLARE_FLAGS(TQORIBQueryDialogOptions, TQORIBQueryDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TQORIBQueryDialogOptions)

inline constexpr TQORIBQueryDialogOptions DefaultQueryDialogOptions{qdoColumnResize | qdoTitleMenu | qdoShowSearchBar};
