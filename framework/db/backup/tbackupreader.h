#pragma once
// Reads the program's backup file ("Datensicherungsdatei") without a
// database: joins the volumes into a work file, reads the information
// header from the decompressed stream, parses the tool header behind it and
// writes the tool file out. Whether the backup may go into a database is the
// caller's question.
//
// Restoring reports through ReportError (into Log when given, else a box
// unless Silent) and asks before retrying a volume; reading only the
// information (Lines given) adds its messages to Lines and asks nothing but
// for further volumes. Status may be null; item Step shows the loading.

#include "framework/db/backup/qoribbackupfile.h"
#include "framework/db/backup/tbackupinfoheader.h"
#include "framework/db/backup/tbackupvolumeheader.h"
#include "framework/db/backup/tfirebirdbackupheader.h"
#include "framework/db/backup/tworkfile.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class TQORProgressStatus;

class TBackupReader
{
public:
    TBackupReader(const QString &fileName, int step, TQORProgressStatus *status, bool silent, QStringList *log,
                  QStringList *lines);

    // Steps up to the tool header; false after the reason was given.
    bool Open();
    // Writes the tool file (item Step + 1). ToolFile is replaced only when
    // the whole compressed stream was read, its check sum matched and it
    // ended exactly where the headers say; a damaged or truncated backup
    // leaves no tool file. False after the reason was given.
    bool ExtractToolFile(const QString &toolFile);

    // Whether the backup carries a password, and whether Password is it.
    bool Protected() const { return !FProtection.isEmpty(); }
    bool PasswordMatches(const QString &password) const;

    TBackupInfoHeader Info;
    TFirebirdBackupHeader ToolHeader;
    // The backup's database: the tool's record, else the information header's.
    QString DatabaseName;
    int ServerType = 0;

    void Report(const QString &message) const;
    void ReportCancelled() const;

private:
    bool JoinVolumes();
    // The bytes of the stream gathered so far.
    qint64 Joined() const;
    bool ReadVolume(const QString &name, int k);
    // Whether a failed volume is read again.
    bool AskRetry(const QString &message) const;

    QString FFileName;
    int FStep;
    TQORProgressStatus *FStatus;
    bool FSilent;
    QStringList *FLog;
    QStringList *FLines;
    TWorkFile FJoined;
    QFile FJoinedFile;
    // Volume 1 when it holds the whole stream: read in place, not joined.
    std::unique_ptr<QFile> FWhole;
    TBackupVolumeHeader FFirst;
    std::unique_ptr<TZDecompressionStream> FStream;
    // The protection text in plain.
    QString FProtection;
};
