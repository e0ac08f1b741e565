/*
 * Keeps the five SQL texts as plain strings and hands them to TIBCustomDataSet through the
 * protected virtual functions. Only a new select text has a side effect, the SelectTextChanged
 * call in its setter; the four write-back texts are just stored, and the base class gets whatever
 * they hold when it asks.
 */
#pragma once
// A dataset with its own five statements: SelectSQL, and the write-back
// statements InsertSQL, ModifySQL, DeleteSQL, RefreshSQL.

#include "platform/ibx/tibcustomdataset.h"

class TIBDataSet : public TIBCustomDataSet
{
    Q_OBJECT
public:
    explicit TIBDataSet(QObject *owner = nullptr) : TIBCustomDataSet(owner) {}

    QString SelectSQL() const { return FSelectSQL; }
    // Closes an open dataset.
    void SetSelectSQL(const QString &sql);
    QString InsertSQL() const { return FInsertSQL; }
    void SetInsertSQL(const QString &sql) { FInsertSQL = sql; }
    QString ModifySQL() const { return FModifySQL; }
    void SetModifySQL(const QString &sql) { FModifySQL = sql; }
    QString DeleteSQL() const { return FDeleteSQL; }
    void SetDeleteSQL(const QString &sql) { FDeleteSQL = sql; }
    QString RefreshSQL() const { return FRefreshSQL; }
    void SetRefreshSQL(const QString &sql) { FRefreshSQL = sql; }

protected:
    // Returns the old text while SelectTextChanged runs, because the setter assigns the new one
    // afterwards.
    QString SelectText() const override { return FSelectSQL; }
    QString InsertText() const override { return FInsertSQL; }
    QString ModifyText() const override { return FModifySQL; }
    QString DeleteText() const override { return FDeleteSQL; }
    QString RefreshText() const override { return FRefreshSQL; }

private:
    QString FSelectSQL;
    QString FInsertSQL;
    QString FModifySQL;
    QString FDeleteSQL;
    QString FRefreshSQL;
};
