#pragma once
// The filter box of the filtering data grid: an editable combo box over the
// filter cell of one column. The grid handles its keys and its leaving.

#include <QComboBox>

#include <functional>

class TQORFilterDBColumn;

class TFilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget *parent = nullptr);

    // The column whose filter value the box edits; nullptr when detached.
    TQORFilterDBColumn *Column() const { return FColumn; }
    void SetColumn(TQORFilterDBColumn *column) { FColumn = column; }

    // True when the grid took the key (Tab and Shift+Tab included).
    std::function<bool(QKeyEvent *)> OnKeyDown;
    // The box lost the focus (not to its own list).
    std::function<void()> OnExit;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool TakeKey(QEvent *e);

    TQORFilterDBColumn *FColumn = nullptr;
};
