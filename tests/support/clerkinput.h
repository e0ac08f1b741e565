#pragma once
// Input as a clerk's hands give it: keys go to the window that has the
// focus, as the display sends them, so that Qt routes them to the active
// pop-up, the modal box or the focus widget; a click goes to a row's
// rectangle in a view's viewport.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace clerk {

// The window a real key would go to: the focus window, else Fallback's.
inline QWindow *KeyWindow(QWidget *fallback = nullptr)
{
    if (QWindow *window = QGuiApplication::focusWindow())
        return window;
    return fallback ? fallback->window()->windowHandle() : nullptr;
}

inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget *fallback = nullptr)
{
    QTest::keyClick(KeyWindow(fallback), key, modifiers);
    QCoreApplication::processEvents();
}

// Each character of Text as a key of its own (letters, digits, umlauts).
inline void Type(const QString &text, QWidget *fallback = nullptr)
{
    for (const QChar c : text) {
        const QString one(c);
        const int code = c.toUpper().unicode();
        const Qt::Key key = code < 0x80 ? Qt::Key(code) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, KeyWindow(fallback), key, one, Qt::NoModifier);
    }
    QCoreApplication::processEvents();
}

// Presses Key until Done says so, at most Limit times; the presses made.
template <typename TDone>
int KeyUntil(Qt::Key key, Qt::KeyboardModifiers modifiers, int limit, TDone done)
{
    int presses = 0;
    while (!done() && presses < limit) {
        Key(key, modifiers);
        ++presses;
    }
    return presses;
}

// The centre of Row's first shown cell, in the viewport.
inline QPoint RowPoint(QTableView *view, int row)
{
    int column = 0;
    while (column < view->model()->columnCount() && view->isColumnHidden(column))
        ++column;
    return view->visualRect(view->model()->index(row, column)).center();
}

inline void ClickRow(QTableView *view, int row)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(view, row));
    QCoreApplication::processEvents();
}

// The rows the view shows selected.
inline QList<int> SelectedRows(const QAbstractItemView *view)
{
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

} // namespace clerk
