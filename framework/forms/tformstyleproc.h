#pragma once
// The form-styling routine: the application installs it once, and every
// form runs it over its components before it is first painted.

class QObject;

using TFormStyleProc = void (*)(QObject *component);

void SetFormStyleProc(TFormStyleProc proc);
// nullptr when the application installed none.
TFormStyleProc FormStyleProc();
