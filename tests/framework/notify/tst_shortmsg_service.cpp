// The short-message service on real windows with a clock the test moves:
// shown and gone after the display time, pinned windows stay, the active
// switch and force, images added once, sticky caption buttons, heights,
// colours by kind and the most windows at once.

#include "framework/notify/qorshortmessagetlb.h"
#include "framework/notify/tdmqorshortmessage.h"
#include "framework/images/tqorresimglist.h"
#include "tests/framework/messages/tst_msg_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using msgtest::ManualClock;

// Returns a unique_ptr because the service takes the message over: callers pass it on with
// std::move and must not use it afterwards. Fields that are not set here keep their starting
// values.
std::unique_ptr<TQORShortMessage> NewMessage(const QString &caption, const QString &text = "Text")
{
    auto msg = std::make_unique<TQORShortMessage>();
    msg->Caption = caption;
    msg->Text = text;
    return msg;
}

// Windows that closed are deleted by the event loop.
void DeleteClosedWindows()
{
    // A closed window is only marked for deletion. The null receiver means all objects, and naming
    // the event type runs those pending deletions now, without entering an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ShortMessageTest : public testing::Test
{
protected:
    // The order of these members matters: the clock is in place before the service is built and is
    // destroyed after it, so the service does not outlive the clock its timing runs on.
    ManualClock clock;
    TdmQORShortMessage service;
};

TEST(ShortMessageService, PublishesItselfWhileItLives)
{
    // The service writes itself into this global pointer, and its destructor sets it to null
    // instead of the former value. The test therefore saves the pointer and puts it back itself.
    IQORShortMessage *before = ShortMessage;
    {
        TdmQORShortMessage service;
        EXPECT_EQ(ShortMessage, &service);
        EXPECT_TRUE(service.Active());
    }
    EXPECT_EQ(ShortMessage, nullptr);
    ShortMessage = before;
}

TEST(ShortMessageService, ModuleCreatesAndFreesTheProgramsService)
{
    CreateShortMessageModule();
    ASSERT_NE(dmQORShortMessage, nullptr);
    TdmQORShortMessage *first = dmQORShortMessage;
    // A second call must leave the running service alone; replacing it would end its windows and
    // leave others with a dangling pointer.
    CreateShortMessageModule();
    EXPECT_EQ(dmQORShortMessage, first) << "one service per program";
    EXPECT_EQ(ShortMessage, first);
    // A QPointer becomes null when its object is deleted, so it can be asked about the window
    // after the service has gone. That happens within FreeShortMessageModule, without waiting for
    // a deferred deletion.
    QPointer<TAlertWindow> window = ShortMessage->ShowText("Start", "bereit", "", 0, false);
    ASSERT_TRUE(window);
    FreeShortMessageModule();
    EXPECT_EQ(dmQORShortMessage, nullptr);
    EXPECT_EQ(ShortMessage, nullptr);
    EXPECT_FALSE(window) << "open windows end with the service";
}

TEST_F(ShortMessageTest, MessageIsShownAndGoneAfterItsDisplayTime)
{
    auto msg = NewMessage("Hinweis", "Die Datensicherung ist fällig.");
    // The message counts in seconds and the window in milliseconds, so 20 becomes the 20000
    // checked below.
    msg->DisplayTime = 20;
    QPointer<TAlertWindow> window = service.Show(std::move(msg), false);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Caption(), "Hinweis");
    EXPECT_EQ(window->findChild<QLabel *>("lblText")->text(), "Die Datensicherung ist fällig.");
    EXPECT_TRUE(window->findChild<QLabel *>("lblCaption")->font().bold());
    EXPECT_EQ(window->DisplayTime(), 20000);
    EXPECT_EQ(service.AlertWindowManager()->Count(), 1);

    // Gives the window time to finish sliding in; only then must it lie fully on the screen, in
    // the lower right part.
    clock.Advance(400);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->geometry())) << "slid in at the edge of the screen";
    EXPECT_GT(window->x() + window->width(), screen.center().x());
    EXPECT_GT(window->y(), screen.center().y());

    // Brings the total to 19999 ms, one short of the display time; the next single millisecond
    // closes the window. The 400 ms of sliding in are thus part of the display time and do not
    // extend it.
    clock.Advance(19999 - 400);
    EXPECT_TRUE(window->isVisible());
    clock.Advance(1);
    // The window may be closed and still exist, or be deleted already, so the pointer is tested
    // before it is used. Only after the deferred deletion must it be null.
    EXPECT_FALSE(window && window->isVisible());
    DeleteClosedWindows();
    EXPECT_FALSE(window);
    EXPECT_EQ(service.AlertWindowManager()->Count(), 0);
}

TEST_F(ShortMessageTest, PinnedWindowStaysUntilUnpinnedOrClosed)
{
    QPointer<TAlertWindow> window = service.ShowText("Notiz", "bleibt", "", 0, false);
    ASSERT_TRUE(window);
    auto *pin = window->findChild<QToolButton *>("btnPin");
    ASSERT_TRUE(pin && pin->isVisibleTo(window));
    std::vector<int> clicks;
    // The handler is told about each click on a caption button, including the one that unpins and
    // the one that closes, and it gets them in the order of clicking.
    service.SetOnButtonClick([&](TAlertWindow *sender, TAlertWindowManager::TCaptionButton button) {
        EXPECT_EQ(sender, window.data());
        clicks.push_back(button);
    });
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_TRUE(window->Pinned());
    // Three times the display time of 20 seconds passes without effect, because a pinned window
    // does not run out.
    clock.Advance(60000);
    EXPECT_TRUE(window->isVisible());

    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_FALSE(window->Pinned());
    // 79 seconds after it was shown, but only 19 after unpinning, the window is still there:
    // unpinning starts the full 20 seconds again.
    clock.Advance(19000);
    EXPECT_TRUE(window->isVisible()) << "the display time counts anew";
    QTest::mouseClick(window->findChild<QToolButton *>("btnClose"), Qt::LeftButton);
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_EQ(clicks, (std::vector<int>{TAlertWindowManager::cbPin, TAlertWindowManager::cbPin,
                                        TAlertWindowManager::cbClose}));
}

TEST_F(ShortMessageTest, InactiveServiceShowsOnlyForcedMessages)
{
    service.SetActive(false);
    EXPECT_EQ(service.Show(NewMessage("leise"), false), nullptr);
    EXPECT_EQ(service.ShowText("leise", "", "", 0, false), nullptr);
    // A suppressed message creates no window at all, not just a hidden one, and it is not shown
    // later.
    EXPECT_EQ(service.AlertWindowManager()->Count(), 0);
    TAlertWindow *forced = service.Show(NewMessage("laut"), true);
    ASSERT_NE(forced, nullptr);
    EXPECT_TRUE(forced->isVisible());
    // Force overrides the inactive switch but cannot stand in for a message: null gives null.
    EXPECT_EQ(service.Show(nullptr, true), nullptr);
}

TEST_F(ShortMessageTest, ImagesAreAddedOnceByNameWhateverTheLetterCase)
{
    // The rows build on each other, since they share one service. The first adds picture 0, the
    // second finds it again, and the unknown name gives -1 and leaves the count at 1. BTNWARNING
    // then becomes picture 1, which the last row finds in another spelling.
    const struct
    {
        const char *name;
        int index;
        int images;
    } cases[] = {
        {"BTNINFORMATION", 0, 1}, {"btninformation", 0, 1}, {"KEINBILD", -1, 1},
        {"BTNWARNING", 1, 2},     {"", -1, 2},              {"BtnWarning", 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto msg = NewMessage("Bild");
        msg->ImageName = c.name;
        TAlertWindow *window = service.Show(std::move(msg), false);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->ImageIndex(), c.index);
        EXPECT_EQ(service.ResImgList()->Count(), c.images);
        EXPECT_EQ(service.ResImgList()->ResourceList().Count(), c.images) << "no entry left of a missing picture";
        const auto *image = window->findChild<QLabel *>("imgImage");
        // Without a picture the label is hidden and holds an empty pixmap. Otherwise it has the
        // starting image size of 24 by 24.
        EXPECT_EQ(image->isVisibleTo(window), c.index >= 0);
        EXPECT_EQ(image->pixmap().size(), c.index >= 0 ? QSize(24, 24) : QSize(0, 0));
    }
}

TEST_F(ShortMessageTest, PinAndCloseSettingsStayOnTheManager)
{
    TAlertWindow *one = service.Show(NewMessage("eins"), false);
    // isVisibleTo asks whether the button would show whenever its window does, so the answer does
    // not depend on the window being on the screen at that moment.
    EXPECT_TRUE(one->findChild<QToolButton *>("btnPin")->isVisibleTo(one));
    EXPECT_TRUE(one->findChild<QToolButton *>("btnClose")->isVisibleTo(one));

    auto second = NewMessage("zwei");
    // Show carries these two settings over to the manager, where they stay for windows created
    // later. Windows already open are not changed.
    second->ShowPin = false;
    second->ShowClose = false;
    TAlertWindow *two = service.Show(std::move(second), false);
    EXPECT_FALSE(two->findChild<QToolButton *>("btnPin")->isVisibleTo(two));
    EXPECT_FALSE(two->findChild<QToolButton *>("btnClose")->isVisibleTo(two));
    EXPECT_TRUE(one->findChild<QToolButton *>("btnPin")->isVisibleTo(one)) << "shown windows keep theirs";

    // A window the manager shows by itself afterwards has neither button.
    TAlertWindow *three = service.AlertWindowManager()->Show("drei", "direkt");
    EXPECT_FALSE(three->findChild<QToolButton *>("btnPin")->isVisibleTo(three));
    EXPECT_FALSE(three->findChild<QToolButton *>("btnClose")->isVisibleTo(three));

    // A window without a close button still goes after its display time.
    clock.Advance(20000);
    // The closed window still exists until its deferred deletion is run, so the plain pointer can
    // be read here. After DeleteClosedWindows it could not.
    EXPECT_FALSE(two->isVisible());
}

TEST_F(ShortMessageTest, HeightFitsTheTextOrIsExactlyAsGiven)
{
    const QString longText = QString("Eine Nachricht mit viel Text. ").repeated(12);
    // A height of 0 or less means fitting the text, and a positive one is taken exactly, however
    // short or long the text is. A null text stands for the long one. The first row has to stay
    // first, because it supplies the height the long texts are compared with.
    const struct
    {
        int height;
        int width;
        const char *text;
    } cases[] = {{0, 250, "kurz"}, {0, 250, nullptr}, {-5, 400, nullptr}, {120, 250, nullptr}, {120, 300, "kurz"}};
    int shortHeight = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.width << " " << (c.text ? c.text : "lang"));
        auto msg = NewMessage("Hinweis", c.text ? QString(c.text) : longText);
        msg->Height = c.height;
        msg->Width = c.width;
        TAlertWindow *window = service.Show(std::move(msg), false);
        EXPECT_EQ(window->width(), c.width);
        const auto *text = window->findChild<QLabel *>("lblText");
        if (c.height > 0) {
            EXPECT_EQ(window->height(), c.height);
            continue;
        }
        // heightForWidth gives the height that the wrapped text needs at the label's actual width,
        // so a smaller label would cut off lines.
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the whole text is in sight";
        if (c.text)
            shortHeight = window->height();
        else
            EXPECT_GT(window->height(), shortHeight);
    }
}

TEST_F(ShortMessageTest, KindsColourTheBackground)
{
    // The frame is one pixel wide and has square corners: the outermost corner pixels show the
    // frame colour, and one pixel further in the fill begins. Two opposite corners are read, where
    // no label covers the background.
    const struct
    {
        int kind;
        QColor fill;
        QColor frame;
    } cases[] = {
        {1, QColor(160, 191, 245), QColor(0, 0, 128)},
        {2, QColor(214, 250, 169), QColor(141, 196, 124)},
        {3, QColor(255, 233, 140), QColor(241, 215, 0)},
        {4, QColor(255, 177, 155), QColor(254, 125, 107)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        TAlertWindow *window = service.ShowText("Farbe", "", "", quint8(c.kind), false);
        EXPECT_EQ(window->Tag(), c.kind);
        const QImage image = window->grab().toImage();
        EXPECT_EQ(image.pixelColor(0, 0), c.frame);
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), c.frame);
        EXPECT_EQ(image.pixelColor(1, image.height() - 2), c.fill);
        EXPECT_EQ(image.pixelColor(image.width() - 2, 1), c.fill);
    }
    // The standard look for kind 0 and for kinds beyond the table.
    for (const int kind : {0, 5, 200}) {
        SCOPED_TRACE(kind);
        TAlertWindow *window = service.ShowText("Standard", "", "", quint8(kind), false);
        const QImage image = window->grab().toImage();
        // Compared with the window's own palette and not a fixed colour, so the check holds in any
        // desktop theme.
        EXPECT_EQ(image.pixelColor(1, image.height() - 2), window->palette().color(QPalette::Window));
    }
}

TEST_F(ShortMessageTest, WindowsBeyondTheMaximumWaitForAFreePlace)
{
    service.SetWindowMaxCount(2);
    EXPECT_EQ(service.WindowMaxCount(), 2);
    QPointer<TAlertWindow> one = service.ShowText("eins", "", "", 0, false);
    QPointer<TAlertWindow> two = service.ShowText("zwei", "", "", 0, false);
    QPointer<TAlertWindow> three = service.ShowText("drei", "", "", 0, false);
    // The third window is created and returned straight away although there is no room for it; it
    // just stays hidden. A non-null result therefore does not mean that the message is visible.
    ASSERT_TRUE(one && two && three);
    clock.Advance(1000);
    EXPECT_TRUE(one->isVisible());
    EXPECT_TRUE(two->isVisible());
    EXPECT_FALSE(three->isVisible());
    EXPECT_LT(two->geometry().bottom(), one->geometry().top()) << "stacked upwards";

    // Noted before closing, because the window's position is needed later as the place that the
    // second one must reach.
    const int bottomOfOne = one->geometry().bottom();
    one->close();
    // The waiting window appears as soon as the place is free, without the clock moving. The
    // second window, by contrast, is only checked after another second, which leaves time for it
    // to slide down.
    EXPECT_TRUE(three->isVisible());
    clock.Advance(1000);
    EXPECT_EQ(two->geometry().bottom(), bottomOfOne) << "moved down into the free place";
    // The time spent waiting is not taken off: the window still has its full 20 seconds.
    EXPECT_EQ(three->DisplayTime(), 20000);

    // Ends the two windows still open. Their objects go with the deferred deletion, after which
    // all three pointers are null.
    service.CloseAll();
    DeleteClosedWindows();
    EXPECT_FALSE(one || two || three);
    EXPECT_EQ(service.AlertWindowManager()->Count(), 0);
}

TEST_F(ShortMessageTest, FontsAndImageSizeAreSetTogether)
{
    // The starting fonts are sized in pixels, 13 for the caption and 11 for the text, whereas
    // SetFontSize below works in points. That is why the later checks ask for pointSize.
    EXPECT_EQ(service.AlertWindowManager()->CaptionFont.pixelSize(), 13);
    EXPECT_TRUE(service.AlertWindowManager()->CaptionFont.bold());
    EXPECT_EQ(service.AlertWindowManager()->TextFont.pixelSize(), 11);
    EXPECT_EQ(service.ImageSize(), 24);

    service.SetFontSize(9);
    service.SetFontName("DejaVu Sans");
    service.SetImageSize(32);
    EXPECT_EQ(service.FontSize(), 9);
    EXPECT_EQ(service.FontName(), "DejaVu Sans");
    EXPECT_EQ(service.AlertWindowManager()->TextFont.pointSize(), 9);
    EXPECT_EQ(service.AlertWindowManager()->TextFont.family(), "DejaVu Sans");
    // A new family and size must leave the caption bold, since the weight is what sets it off from
    // the text.
    EXPECT_TRUE(service.AlertWindowManager()->CaptionFont.bold());
    EXPECT_EQ(service.ImageSize(), 32);
    // The image list takes over the new size as well, so a picture loaded afterwards comes out at
    // 32 by 32, as the window below shows.
    EXPECT_EQ(service.ResImgList()->Width(), 32);

    TAlertWindow *window = service.ShowText("Start", "bereit", "BTNINFORMATION", 0, false);
    EXPECT_EQ(window->findChild<QLabel *>("imgImage")->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(window->findChild<QLabel *>("lblText")->font().pointSize(), 9);
}

} // namespace
