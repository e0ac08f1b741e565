#pragma once
// Qt's own texts and formats in German, whatever locale the system has:
// the translations of Qt's dialogs and buttons, and German as the locale of
// every widget that is not told otherwise (Qt's date and number edits, its
// calendar, millimetres in its page setup). What Qt takes from the
// system's locale itself, as the dates in the list of its file dialog,
// stays the system's.

class QApplication;
class QTranslator;

// The translator installed, owned by App; null when Qt's German
// translations are not installed (the locale is German all the same).
QTranslator *LoadGermanTexts(QApplication &app);
