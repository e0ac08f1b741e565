#pragma once
// The vendor address that the program information shows and mails to.

#include "framework/info/tqoradressinfo.h"

TQORAdressInfo KvrVertrieb();
