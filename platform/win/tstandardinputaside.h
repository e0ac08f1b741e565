#pragma once
// The database engine of this process asks on the process's standard input
// when a backup file ends before its data do ("press return to reopen that
// file, or type a new name"), and waits there: on a terminal or an open
// pipe for as long as nobody answers. While a TStandardInputAside lives the
// standard input reads from /dev/null, so such a question ends at once with
// the engine's failure; afterwards it is what it was. The program itself
// never reads its standard input.

class TStandardInputAside
{
public:
    TStandardInputAside();
    ~TStandardInputAside();
    TStandardInputAside(const TStandardInputAside &) = delete;
    TStandardInputAside &operator=(const TStandardInputAside &) = delete;
};
