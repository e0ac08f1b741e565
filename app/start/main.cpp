#include "app/start/programstart.h"
#include "platform/win/tterminalaside.h"
#include "platform/win/utf8locale.h"

int main(int argc, char **argv)
{
    // Before anything opens a file or a connection.
    TTerminalAside::OpenMissingStandardStreams();
    UseUtf8Locale();
    return ProgramStart(argc, argv);
}
