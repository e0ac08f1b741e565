#pragma once
// The database component as the program-information detail dialog sees it:
// its server, version, attachments and file details, and the support tools
// to restart it and to set its schema version.
//
// The component is not owned and must outlive this object. Queries of the
// monitoring tables run in a read transaction of their own, which ends with
// the query; a server without those tables shows no rows for them.

#include "framework/info/iqorinfodatabase.h"

#include <QObject>

class TIBTransaction;
class TQORIbDb;

class TQORInfoIbDb : public QObject, public IQORInfoDatabase
{
    Q_OBJECT

public:
    explicit TQORInfoIbDb(TQORIbDb *database, QObject *owner = nullptr);

    TQORIbDb *Database() const { return FDatabase; }

    QString DatabaseName() const override;
    void FillInfo(TInfoTree &tree, QTreeWidgetItem *node) override;
    void Restart() override;
    void EditVersion() override;

    // The current value of the version generator; ErrorDlg and 0 when the
    // component names none.
    qint64 GetVersionGeneratorValue();
    // Page size times pages in megabytes, two decimals with a comma.
    static QString SizeInMegabytes(qint64 pageSize, qint64 pages);

private:
    void FillAttachments(TInfoTree &tree, QTreeWidgetItem *node);
    void FillDatabaseDetails(TInfoTree &tree, QTreeWidgetItem *node);
    // Whether the system table RDB$RELATIONS knows Relation.
    bool RelationExists(TIBTransaction &transaction, const QString &relation);
    QString QuotedGeneratorName() const;

    TQORIbDb *FDatabase;
};
