#pragma once
// The folders that hold the files of the maker's products, and the window
// rectangle of a form in the registry.
//
// Every folder result ends with "/" unless it is empty; an empty result means
// that the desktop session does not name the base folder. Routines that
// create a folder throw Exception "Das Verzeichnis <folder> konnte nicht
// angelegt werden." when that fails; their Def variants give Default instead,
// for that and every other exception, and for an empty result.

#include "platform/win/knownfolders.h"

#include <QRect>
#include <QString>

// The product folder, "QOR-Kolvarendaten"; set by start-up before any folder
// is asked for.
extern QString ProgramDirName;
// When not empty, the company data folder to use instead of the standard one.
extern QString DataDirOverride;
// Registry key below which every form keeps its window placement, ending with
// a backslash; set by start-up.
extern QString FormRegistryKeyPrefix;

// The desktop's folder with a trailing "/"; empty when it names none.
QString GetSpecialFolderPath(TKnownFolder folder);
// The folder of the program file.
QString GetAppPath();

// DataDirOverride, else the common data folder + "QOR-Software"; created
// when missing.
QString GetCommonAppDataDir();
// The company data folder: the same as GetCommonAppDataDir.
QString GetCompanyDataDir();
QString GetCompanyDataDirDef(const QString &defaultDir);
// GetCompanyDataDir + ProgramDirName, created when missing; empty (and
// nothing created) when the company data folder is empty.
QString GetProgramDataDir();
// The common program files (/opt) + "QOR-Software", created when missing.
QString GetCompanyCommonFilesDir();
QString GetCompanyCommonFilesDirDef(const QString &defaultDir);
// The user's configuration folder + "QOR-Software", created when missing.
QString GetUserCompanyDir();
// GetUserCompanyDir + ProgramDirName; not created, so it may not exist.
QString GetUserProgramDir();
QString GetUserProgramDirDef(const QString &defaultDir);

// Writes R as the binary value "Bounds" under the user's registry key Key,
// creating the key: 16 bytes, the signed 32-bit little-endian integers Left,
// Top, Right and Bottom, where Right and Bottom lie just outside R. Returns
// whether the key could be opened.
bool SaveFormBounds(const QString &key, const QRect &r);
// Reads what SaveFormBounds wrote. R becomes empty first; true only when a
// binary "Bounds" of exactly 16 bytes was found. Anything else counts as not
// stored; it never throws.
bool LoadFormBounds(const QString &key, QRect &r);
