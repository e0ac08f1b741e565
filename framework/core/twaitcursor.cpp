/*
 * Sets the wait cursor only when the current override cursor is not one already; FSet records
 * whether the destructor has a cursor to take back.
 */
#include "framework/core/twaitcursor.h"

#include <QCursor>
#include <QGuiApplication>

TWaitCursor::TWaitCursor()
    : FSet(!QGuiApplication::overrideCursor() || QGuiApplication::overrideCursor()->shape() != Qt::WaitCursor)
{
    if (FSet)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    if (FSet)
        QGuiApplication::restoreOverrideCursor();
}
