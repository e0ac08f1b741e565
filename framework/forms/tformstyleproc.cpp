/*
 * Holds one function pointer for the whole program; setting it replaces the former.
 */
#include "framework/forms/tformstyleproc.h"

namespace {
TFormStyleProc styleProc = nullptr;
}

void SetFormStyleProc(TFormStyleProc proc)
{
    styleProc = proc;
}

TFormStyleProc FormStyleProc()
{
    return styleProc;
}
