// Answering every modal dialog with Cancel, as when the session ends: the
// open ones, nested, and those shown afterwards; others are left alone.

#include "framework/core/qormodalresult.h"
#include "framework/forms/tmodaldialogcanceller.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

TEST(ModalDialogCanceller, CancelsOpenNestedAndLaterDialogs)
{
    TModalDialogCanceller canceller;
    QDialog outer;
    QDialog inner(&outer);
    QDialog modeless;
    modeless.show();
    int innerResult = mrNone;

    // The outer dialog opens the inner one; once both wait, the request comes.
    QMetaObject::invokeMethod(
        &outer,
        [&] {
            QMetaObject::invokeMethod(&inner, [&] { canceller.Start(); }, Qt::QueuedConnection);
            innerResult = inner.exec();
        },
        Qt::QueuedConnection);
    const int outerResult = outer.exec();

    EXPECT_EQ(innerResult, mrCancel);
    EXPECT_EQ(outerResult, mrCancel);
    EXPECT_TRUE(canceller.Active());
    EXPECT_TRUE(modeless.isVisible()) << "a window that asks nothing stays";

    // Every question asked later gets the same answer.
    QDialog later;
    EXPECT_EQ(later.exec(), mrCancel);
    EXPECT_FALSE(later.isVisible());
}

TEST(ModalDialogCanceller, DoesNothingUntilStarted)
{
    TModalDialogCanceller canceller;
    QDialog dialog;
    QMetaObject::invokeMethod(&dialog, [&] { dialog.done(mrOk); }, Qt::QueuedConnection);
    EXPECT_EQ(dialog.exec(), mrOk);
    EXPECT_FALSE(canceller.Active());
}

} // namespace
