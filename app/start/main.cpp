#include "app/start/programstart.h"

int main(int argc, char **argv)
{
    return ProgramStart(argc, argv);
}
