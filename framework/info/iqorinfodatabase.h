#pragma once
// A database as the program-information detail dialog sees it. The database
// framework implements it over its connection component; the dialog knows
// nothing of connections, statements or services.
//
// Errors: FillInfo may raise; the dialog keeps what was filled. Restart and
// EditVersion report their own failures to the user and do not raise.

#include <QString>

class QTreeWidgetItem;
class TInfoTree;

class IQORInfoDatabase
{
public:
    virtual ~IQORInfoDatabase() = default;

    // The connection's database name, as the user would type it.
    virtual QString DatabaseName() const = 0;
    // The nodes of the database below Node: server version, database name,
    // and while connected its version, attachments and details.
    virtual void FillInfo(TInfoTree &tree, QTreeWidgetItem *node) = 0;
    // Shuts the database down and, when the user agrees, brings it online;
    // the connection is open again afterwards.
    virtual void Restart() = 0;
    // Asks for the schema version to store and, when alone, offers the update.
    virtual void EditVersion() = 0;
};
