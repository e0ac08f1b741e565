#pragma once
// What the engine's refusals mean for the clerk: the one table that turns
// a lost connection, a row another workstation holds, a reference to a row
// deleted meanwhile and a key stored twice into German texts. The engine's
// own text stays for "Details...".

#include <QString>

#include <exception>
#include <functional>

enum class TDbRefusal { Other, ConnectionLost, LockConflict, ForeignKey, UniqueKey };

TDbRefusal DbRefusalOf(const std::exception &error);
// The German text of a refusal; empty for Other.
QString DbRefusalText(TDbRefusal refusal);
// Shows Error: Known when given, else the German text of its refusal, else
// "Es ist ein Fehler aufgetreten.", with the engine's text as details.
void ShowDbError(const std::exception &error, const QString &known = QString());

// Runs Attempt until it ends without a lock conflict, at most Attempts times,
// for a row another workstation holds only for a moment. Between the tries
// the window goes on painting (the clerk's input waits for the end), for
// Pause milliseconds. Any other error, and the last conflict, leave at once.
void RetryWhileLocked(const std::function<void()> &attempt, int attempts, int pause);
