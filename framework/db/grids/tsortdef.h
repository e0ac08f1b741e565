#pragma once
// The sort of a data grid: field names in order and which of them sort
// descending. The grid does not sort rows itself; its owner reads the
// definition when OnChange fires and re-queries its data in that order.
//
// Every setter notifies only when the value changes. Inside BeginUpdate and
// EndUpdate (nested), changes are noted and notified once by the outermost
// EndUpdate.

#include <QFlags>
#include <QString>

#include <functional>

enum TIndexOption { ixCaseInsensitive = 0x1, ixDescending = 0x2 };
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

class TSortDef
{
public:
    TSortDef() = default;
    TSortDef(const TSortDef &) = delete;
    TSortDef &operator=(const TSortDef &) = delete;

    // Field names separated by ";".
    const QString &AllFields() const { return FAllFields; }
    void SetAllFields(const QString &value);
    // Those of AllFields that sort descending, separated by ";".
    const QString &DescFields() const { return FDescFields; }
    void SetDescFields(const QString &value);
    // ixDescending: every field sorts descending, whatever DescFields says.
    TIndexOptions IdxOpts() const { return FIdxOpts; }
    void SetIdxOpts(TIndexOptions value);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // Empty lists and ixCaseInsensitive alone; always notifies.
    void Clear();
    // Copies the three values with one notification at most.
    void Assign(const TSortDef &source);

    std::function<void()> OnChange;

private:
    void Changed();

    QString FAllFields;
    QString FDescFields;
    TIndexOptions FIdxOpts = ixCaseInsensitive;
    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};
