#pragma once
// The well-known folders of the desktop session, as the folder routines of the
// framework build on them. Paths come without a trailing "/"; an empty path
// means that the session does not name such a folder.
//
// There is no machine-wide data folder that an ordinary user may write to, so
// the "common" application data lives in the user's XDG data folder.

#include <QString>

enum class TKnownFolder {
    CommonAppData,      // first writable data folder: $XDG_DATA_HOME or ~/.local/share
    UserAppData,        // $XDG_CONFIG_HOME or ~/.config
    Personal,           // the user's documents folder
    CommonProgramFiles, // /opt
    Temp,               // $TMPDIR or /tmp
};

QString KnownFolderPath(TKnownFolder folder);
