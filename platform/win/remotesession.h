#pragma once
// Whether the program runs in a remote session, where powering the computer
// off would end the work of whoever sits at it: a session reached through
// SSH (SSH_CONNECTION, SSH_CLIENT) or a remote desktop (XRDP_SESSION).

#include <QProcessEnvironment>

bool IsRemoteSession(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
