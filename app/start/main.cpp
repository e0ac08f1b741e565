#include "app/start/programstart.h"
#include "platform/win/utf8locale.h"

int main(int argc, char **argv)
{
    UseUtf8Locale();
    return ProgramStart(argc, argv);
}
