#pragma once
// The program's look: one font for the whole user interface, applied to
// every control of a form.

#include <QString>

class QObject;

// The user-interface font: "Segoe UI", or the desktop's sans-serif font
// when that is not installed.
extern QString UIFontName;
void InitUIFontName();

// Styles every control that Component holds; forms, frames and scroll areas
// are not styled themselves, only what they hold.
void ApplyFormStyle(QObject *component);
void ApplyControlStyle(QObject *control);

// Installs ApplyFormStyle as the form-styling routine and picks the font.
void InitializeDaten();
