#pragma once
// A column of the filtering data grid: the field it shows, its place in the
// grid, its width and visibility, and the filter condition typed for it.
//
// The grid owns its columns. A column keeps a field pointer that is valid
// while the grid's dataset stays open; the grid makes new columns when the
// dataset's fields change.

#include <QString>
#include <QStringList>

#include <functional>

class TField;

class TQORFilterDBColumn
{
public:
    explicit TQORFilterDBColumn(TField *field);
    virtual ~TQORFilterDBColumn() = default;
    TQORFilterDBColumn(const TQORFilterDBColumn &) = delete;
    TQORFilterDBColumn &operator=(const TQORFilterDBColumn &) = delete;

    TField *Field() const { return FField; }
    QString FieldName() const { return FFieldName; }
    // The field's display label.
    QString Title() const;

    // The filter condition (see ParseFilterOperator); a different value
    // repaints the grid.
    QString FilterValue() const { return FFilterValue; }
    void SetFilterValue(const QString &value);
    // Values offered in the filter box's list; empty: a plain edit box.
    const QStringList &FilterList() const { return FFilterList; }
    void SetFilterList(const QStringList &list) { FFilterList = list; }
    bool Filterable() const { return FFilterable; }
    void SetFilterable(bool value);

    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    // In pixels; 0 is the default width of the field.
    int Width() const { return FWidth; }
    void SetWidth(int width);

    // Set by the grid: repaint or re-lay the column.
    std::function<void()> OnChanged;

protected:
    void Changed();

private:
    TField *FField;
    QString FFieldName;
    QString FFilterValue;
    QStringList FFilterList;
    bool FFilterable = true;
    bool FVisible = true;
    int FWidth = 0;
};
