#pragma once
// A layout that sets its items side by side in their preferred sizes and
// starts a new row where the next one would pass the right edge, as words
// on a line: a tool bar that wraps instead of hiding what does not fit.
// Rows are as tall as their tallest item; the layout asks for the height
// its rows need at the width it is given. It owns its items.

#include <QLayout>
#include <QList>

class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget *parent = nullptr);
    ~TFlowLayout() override;
    TFlowLayout(const TFlowLayout &) = delete;
    TFlowLayout &operator=(const TFlowLayout &) = delete;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in Rect when Apply; the height the rows take.
    int Arrange(const QRect &rect, bool apply) const;
    int Spacing() const;

    QList<QLayoutItem *> FItems;
};
