#pragma once
// What a desktop entry (a ".desktop" file of the freedesktop.org rules) says
// about the program it starts.

#include <QString>

// The entry's display name from group "[Desktop Entry]": "Name[de]" when the
// entry has a German one, else "Name". Empty when the file cannot be read or
// names none.
QString DesktopEntryName(const QString &desktopFile);
