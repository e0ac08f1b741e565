// The application-wide guard: an exception that escapes an event handler is
// shown once in the standard error box and the program goes on.

#include "framework/core/tqorapplication.h"
#include "framework/messages/connectaction.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/exception.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A full mouse click through the guard, as the event loop would deliver it.
void GuardedClick(QWidget *widget)
{
    const QPointF local(widget->width() / 2, widget->height() / 2);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    TQORApplication::GuardedNotify(qApp, widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    TQORApplication::GuardedNotify(qApp, widget, &release);
}

TEST(QORApplicationTest, ExceptionFromASlotIsShownOnceAndTheProgramGoesOn)
{
    const QString oldName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QOR-Kolvarendaten"));
    ScriptedMsgDlg script;
    QPushButton button(QStringLiteral("Los"));
    button.resize(80, 30);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        if (clicks == 1)
            throw Exception(QStringLiteral("Der Datensatz ist gesperrt."));
        if (clicks == 2)
            throw std::runtime_error("Speicher voll");
        if (clicks == 3)
            Abort();
    });

    const char *expected[] = {"Der Datensatz ist gesperrt.", "Speicher voll"};
    for (const char *text : expected) {
        SCOPED_TRACE(text);
        script.Clear();
        GuardedClick(&button);
        ASSERT_EQ(script.Messages().size(), 1u);
        EXPECT_EQ(script.Last().Text().toStdString(), text);
        EXPECT_EQ(script.Last().Caption().toStdString(), "QOR-Kolvarendaten");
        EXPECT_EQ(script.Last().Icon(), IQORMsgDlg::miError);
        EXPECT_FALSE(button.isDown());
    }

    // The silent exception ends the handler without a message.
    script.Clear();
    GuardedClick(&button);
    EXPECT_TRUE(script.Messages().empty());

    script.Clear();
    GuardedClick(&button);
    EXPECT_EQ(clicks, 4);
    EXPECT_TRUE(script.Messages().empty());
    QGuiApplication::setApplicationDisplayName(oldName);
}

TEST(QORApplicationTest, EventsWithoutExceptionPassUnchanged)
{
    ScriptedMsgDlg script;
    QPushButton button;
    QEvent event(QEvent::EnabledChange);
    EXPECT_TRUE(TQORApplication::GuardedNotify(qApp, &button, &event));
    EXPECT_TRUE(script.Messages().empty());
}

// An action's handler is guarded inside its slot: what it raises is shown
// and never unwinds through the tool button's dispatch, and the button is
// usable again at once.
TEST(QORApplicationTest, AnActionsExceptionIsShownInsideItsSlot)
{
    ScriptedMsgDlg script;
    struct Receiver : QObject
    {
        int Calls = 0;
        void Execute()
        {
            ++Calls;
            if (Calls == 1)
                throw Exception(QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen."));
            if (Calls == 2)
                Abort();
        }
    } receiver;
    QAction action(QStringLiteral("Speichern"));
    ConnectAction(&action, &receiver, &Receiver::Execute);
    QToolButton button;
    button.setDefaultAction(&action);
    button.resize(80, 30);
    button.show();

    // Not through the application's guard: the slot alone must stop it.
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Last().Text(), QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen."));
    EXPECT_EQ(script.Last().Icon(), IQORMsgDlg::miError);
    EXPECT_FALSE(button.isDown());

    script.Clear();
    action.trigger();
    EXPECT_TRUE(script.Messages().empty()) << "EAbort ends the handler silently";
    action.trigger();
    EXPECT_EQ(receiver.Calls, 3);
    EXPECT_TRUE(script.Messages().empty());
}

} // namespace
