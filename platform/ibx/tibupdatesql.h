#pragma once
// The statements that write the rows of a query: ":NAME" takes the field's
// new value, ":OLD_NAME" its value before the edit. RefreshSQL reads one row
// again (by its key, as ":NAME").

#include <QObject>
#include <QString>

class TIBUpdateSQL : public QObject
{
    Q_OBJECT
public:
    explicit TIBUpdateSQL(QObject *owner = nullptr) : QObject(owner) {}

    QString InsertSQL() const { return FInsertSQL; }
    void SetInsertSQL(const QString &sql) { FInsertSQL = sql; }
    QString ModifySQL() const { return FModifySQL; }
    void SetModifySQL(const QString &sql) { FModifySQL = sql; }
    QString DeleteSQL() const { return FDeleteSQL; }
    void SetDeleteSQL(const QString &sql) { FDeleteSQL = sql; }
    QString RefreshSQL() const { return FRefreshSQL; }
    void SetRefreshSQL(const QString &sql) { FRefreshSQL = sql; }

private:
    QString FInsertSQL;
    QString FModifySQL;
    QString FDeleteSQL;
    QString FRefreshSQL;
};
