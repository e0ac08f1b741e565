#pragma once
// A write that a file or its medium refused. Kept apart from data that
// could not be read, so that a full disk is never told as a damaged backup.
// The message is the reason alone; the caller names the file.

#include "platform/vcl/exception.h"

class EWriteError : public Exception
{
public:
    using Exception::Exception;
};
