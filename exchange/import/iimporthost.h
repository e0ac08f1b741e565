#pragma once
// What the import needs of the window that runs it: the two questions it
// asks, the maximum of the progress it reports and the rebuild of the
// capture frame after a confirmed import. The main window implements it;
// tests answer it from a script. The import calls it on the user-interface
// thread only, while its write transaction is open.

#include <QStringList>

class TMessageList;

class IImportHost
{
public:
    virtual ~IImportHost() = default;

    // The file's accounting month differs from the current one: where do the
    // data go? CommandLinks holds the two choices in order, each a caption,
    // the two characters "\n" (backslash, n) and a note line. Answers 100
    // for the first, 101 for the second and mrCancel when the user cancels.
    virtual int AskImportAbrMonat(const QStringList &commandLinks) = 0;

    // The tasks of the import (its information items, warnings among them)
    // under the question "Wollen Sie die Datei importieren?". True for
    // "Importieren": only then is anything kept.
    virtual bool AskImportTasks(TMessageList &tasks) = 0;

    // The number of records in the file: the progress reported through
    // TXMLImport::SetOnProgress runs up to it (kinds the import does not
    // read are not counted, so it need not reach it).
    virtual void SetImportProgressMaximum(int maximum) = 0;

    // Rebuilds the capture frame once a confirmed import has committed.
    virtual void ReloadErfassungsmaske() = 0;
};
