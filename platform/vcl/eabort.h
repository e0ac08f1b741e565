#pragma once
// The silent exception: it ends an operation (a post that a check refused,
// a delete the user already was told about) without any message. The
// application guard shows every other exception and passes this one over.

#include "platform/vcl/exception.h"

class EAbort : public Exception
{
public:
    EAbort();
};

// Throws EAbort.
[[noreturn]] void Abort();
