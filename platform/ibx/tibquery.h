#pragma once
// A query: its SQL, its parameters (ParamByName), and optionally an update
// object whose statements write the rows back. Without one it is read-only.
// The query does not own the update object; it forgets one that is destroyed.

#include "platform/ibx/tibcustomdataset.h"
#include "platform/ibx/tibupdatesql.h"

#include <QPointer>

class TIBQuery : public TIBCustomDataSet
{
    Q_OBJECT
public:
    explicit TIBQuery(QObject *owner = nullptr) : TIBCustomDataSet(owner) {}

    QString SQL() const { return FSQL; }
    // Closes an open query.
    void SetSQL(const QString &sql);
    TIBUpdateSQL *UpdateObject() const { return FUpdateObject; }
    void SetUpdateObject(TIBUpdateSQL *updateObject) { FUpdateObject = updateObject; }

protected:
    QString SelectText() const override { return FSQL; }
    QString InsertText() const override { return FUpdateObject ? FUpdateObject->InsertSQL() : QString(); }
    QString ModifyText() const override { return FUpdateObject ? FUpdateObject->ModifySQL() : QString(); }
    QString DeleteText() const override { return FUpdateObject ? FUpdateObject->DeleteSQL() : QString(); }
    QString RefreshText() const override { return FUpdateObject ? FUpdateObject->RefreshSQL() : QString(); }

private:
    QString FSQL;
    QPointer<TIBUpdateSQL> FUpdateObject;
};
