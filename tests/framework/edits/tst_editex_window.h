#pragma once
// A shown window for the edit tests: the edit under test and a plain field
// to move the focus to.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// Qt Test types ASCII only; other characters go in as the key events a
// keyboard sends (Latin-1 keys are numbered by their upper-case letter).
inline void TypeInto(QWidget *widget, const QString &keys)
{
    for (const QChar c : keys) {
        if (c.unicode() < 128) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

template <class Edit>
struct EditWindow
{
    QWidget window;
    Edit *edit = new Edit(&window);
    QLineEdit *other = new QLineEdit(&window);

    EditWindow()
    {
        edit->setObjectName(QStringLiteral("edtTest"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::TabFocusReason);
    }
    void Enter()
    {
        edit->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(edit->hasFocus());
    }
    // Tabs away; a refused text takes the focus back once the events ran.
    void Leave()
    {
        other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    void Type(const QString &keys) { TypeInto(edit, keys); }
};

// Clicks the tool button of a pop-up that shows Caption.
inline void ClickButton(QWidget *popup, const QString &caption)
{
    for (QToolButton *button : popup->findChildren<QToolButton *>()) {
        if (button->text() == caption) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

// Runs the deletions that closing windows asked for.
inline void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
