#pragma once
// The pictures of the message kinds, shared by every message window so that
// a warning looks the same in the task dialog, the message form and the
// details form.

#include <QPixmap>

// Icon as IQORMsgDlg::Icon (1 warning, 2 question, 3 error, 4 information);
// any other value gives a null pixmap. Size is the edge length in pixels.
QPixmap MessageIconPixmap(quint8 icon, int size);

// The PNG resource Name (framework/images/qorbmpresources.h) scaled to fit Size x
// Size; a null pixmap when there is no such resource.
QPixmap ResourcePixmap(const QString &name, int size);
