#pragma once
// The other sessions on a database, as a clerk can tell them apart: who,
// from which computer, with which program. The count of the database's own
// information does not see them all: a server that gives every attachment a
// cache of its own (SuperClassic) lists only the asking one there, and a
// restore over such a database then fails late, in the tool's English.

#include <QStringList>

class TQORIbDb;

// One German line per attachment of a user other than Database's own
// connection, which must be open; empty when there is none or the server
// keeps no monitoring tables. Throws the engine's error when the query fails.
QStringList OtherAttachments(TQORIbDb &database);
