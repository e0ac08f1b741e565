#pragma once
// File-system steps that must hold after a power cut: bringing what the
// system still keeps of a file, or of a folder's entries, to the disk, and
// a rename that never replaces a file at its target. Each returns 0, or the
// system's error number when it failed.

#include <QString>

int SyncFileToDisk(const QString &path);
int SyncFolderToDisk(const QString &folder);
int RenameNoReplace(const QString &from, const QString &to);
