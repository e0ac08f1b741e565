#pragma once
// Facts about the program file that the program-information dialogs show.

#include <QString>

// The date of the program file's last change in the short date format;
// empty when the file cannot be found.
QString ProgramFileDateText();
