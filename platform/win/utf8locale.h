#pragma once
// Qt takes every file name as UTF-8, while the database engine reads a
// database or backup file name in the character set of the process's
// LC_CTYPE, which it takes from the environment once, when it is first used.
// Under a plain C locale (a fresh system, a service, a container) a path with
// an umlaut then fails with "Cannot transliterate character between character
// sets".
//
// UseUtf8Locale gives the process, and the tools it starts, a UTF-8 LC_CTYPE
// when the environment names no UTF-8 locale: the UTF-8 form of the locale it
// names where the system has one, else C.UTF-8, which every Debian system
// has. Only the character set changes: an LC_ALL is moved into the other
// categories it stood for, which keep their languages, formats and texts. A
// UTF-8 locale the environment names stays. Every main calls it first,
// before any thread starts and before the engine is loaded: it changes the
// environment.

void UseUtf8Locale();
