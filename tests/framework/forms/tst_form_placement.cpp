// Window placement of the base form in the user's registry store, and the
// rectangle routines it rests on.

#include "framework/forms/basisfrm.h"
#include "framework/core/qormodalresult.h"
#include "framework/forms/tbasisform.h"
#include "platform/vcl/tregistry.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Q_OBJECT gives the class its own meta-object, whose class name ends the registry key; without it
// the key would carry the name of the base class. The two hooks pass a value through the store, so
// a test can tell whether the load hook ran by looking at LoadedExtra.
class TfrmPlacementTest : public TBasisForm
{
    Q_OBJECT
public:
    using TBasisForm::TBasisForm;

    QString SavedExtra = QStringLiteral("extra");
    QString LoadedExtra;

protected:
    void LoadFromRegistry(TRegistry &registry) override { LoadedExtra = registry.ReadString(QStringLiteral("Extra")); }
    void SaveToRegistry(TRegistry &registry) override { registry.WriteString(QStringLiteral("Extra"), SavedExtra); }
};

QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Every test (and case) keeps its placements under a key of its own; the
// key of TfrmPlacementTest.
QString UseFreshPrefix(int testCase = 0)
{
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\Tests\\%1\\%2%3\\")
                                .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))
                                .arg(testCase);
    return FormRegistryKeyPrefix + QStringLiteral("TfrmPlacementTest");
}

// Builds the stored form of a rectangle: four little-endian 32-bit integers, 16 bytes in all.
// Right and bottom lie one past the last pixel, so Edges(10, 20, 310, 220) stands for QRect(10,
// 20, 300, 200).
QByteArray Edges(qint32 left, qint32 top, qint32 right, qint32 bottom)
{
    QByteArray data(16, Qt::Uninitialized);
    const qint32 edges[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(edges[i], data.data() + 4 * i);
    return data;
}

void Write(const QString &key, const std::function<void(TRegistry &)> &write)
{
    TRegistry registry;
    // A fatal assertion returns from this helper alone. If the key can't be opened, the failure is
    // recorded and nothing is written, but the calling test goes on.
    ASSERT_TRUE(registry.OpenKey(key, true));
    write(registry);
    registry.CloseKey();
}

// The flags separate a value that is absent from one that is stored as false or as an empty
// rectangle; with a missing key all members keep these defaults.
struct TStored
{
    bool keyExists = false;
    bool hasMax = false;
    bool maximized = false;
    bool hasBounds = false;
    QRect bounds;
};

TStored Read(const QString &key)
{
    TStored stored;
    TRegistry registry;
    // Opened read-only so that looking does not create the key: one test expects it to be missing
    // before the form is first shown.
    stored.keyExists = registry.OpenKeyReadOnly(key);
    if (!stored.keyExists)
        return stored;
    stored.hasMax = registry.ValueExists(QStringLiteral("WSMAX"));
    if (stored.hasMax)
        stored.maximized = registry.ReadBool(QStringLiteral("WSMAX"));
    stored.hasBounds = LoadFormBounds(key, stored.bounds);
    return stored;
}

// The main window's kind of placement: its own rectangle, sizeable.
void MakeMainLike(TBasisForm &form)
{
    // A form with an owner starts as poOwnerFormCenter, and such a dialog does not read its stored
    // placement. Tests of restoring therefore have to choose another position first.
    form.SetPosition(poDefaultPosOnly);
    form.setGeometry(40, 50, 300, 200);
}

TEST(FormPlacement, NormalRectangleIsStoredOnCloseAndRestoredNextTime)
{
    const QString key = UseFreshPrefix();
    const QRect moved(110, 120, 350, 260);
    {
        // The inner scope ends the first form before the second is made, so the rectangle can
        // reach the second one through the store alone.
        TfrmPlacementTest form;
        MakeMainLike(form);
        EXPECT_FALSE(Read(key).keyExists) << "a form that is not shown reads and writes nothing";
        form.show();
        EXPECT_EQ(form.geometry(), QRect(40, 50, 300, 200));
        EXPECT_TRUE(form.LoadedExtra.isEmpty()) << "no key yet: no hook";
        form.setGeometry(moved);
        form.close();
        EXPECT_EQ(form.result(), mrCancel) << "the close box cancels";
    }
    const TStored stored = Read(key);
    EXPECT_TRUE(stored.hasMax);
    EXPECT_FALSE(stored.maximized);
    ASSERT_TRUE(stored.hasBounds);
    EXPECT_EQ(stored.bounds, moved);

    TfrmPlacementTest again;
    // Starts again at 40,50 with 300x200, which differs from the moved rectangle; the geometry
    // checked below can't come from the design.
    MakeMainLike(again);
    again.show();
    EXPECT_EQ(again.geometry(), moved);
    EXPECT_EQ(again.LoadedExtra, QStringLiteral("extra"));
}

TEST(FormPlacement, MaximisedWindowOpensMaximisedAndRestoresToItsRectangle)
{
    const QString key = UseFreshPrefix();
    const QRect normal(60, 70, 320, 240);
    {
        TfrmPlacementTest form;
        MakeMainLike(form);
        form.show();
        // Differs from the designed rectangle, so the stored bounds show that the last normal
        // placement before maximising was kept, not the first one.
        form.setGeometry(normal);
        form.showMaximized();
        ASSERT_TRUE(form.isMaximized());
        form.close();
    }
    const TStored stored = Read(key);
    EXPECT_TRUE(stored.maximized);
    EXPECT_EQ(stored.bounds, normal) << "the normal rectangle, not the maximised one";

    TfrmPlacementTest again;
    MakeMainLike(again);
    again.show();
    EXPECT_TRUE(again.isMaximized());
    QRect restoreTo;
    ASSERT_TRUE(again.GetNormalBounds(restoreTo));
    EXPECT_EQ(restoreTo, normal);
    // Leaving the maximised state has to land on the rectangle from the first form, which shows
    // that the window itself knows it and not just GetNormalBounds.
    again.showNormal();
    EXPECT_EQ(again.geometry(), normal);
}

TEST(FormPlacement, MinimisedWindowKeepsTheEarlierRectangle)
{
    const QString key = UseFreshPrefix();
    const QRect earlier(10, 20, 300, 200);
    // WSMAX starts as true, so reading false after the close proves that closing a minimised
    // window rewrites this flag. The bounds must still read 10,20 with 300x200, not the place of
    // the minimised window.
    Write(key, [&](TRegistry &registry) {
        registry.WriteBool(QStringLiteral("WSMAX"), true);
        registry.WriteBinaryData(QStringLiteral("Bounds"), Edges(10, 20, 310, 220));
    });
    TfrmPlacementTest form;
    MakeMainLike(form);
    form.show();
    form.showMinimized();
    ASSERT_TRUE(form.isMinimized());
    form.close();

    const TStored stored = Read(key);
    EXPECT_TRUE(stored.hasMax);
    EXPECT_FALSE(stored.maximized);
    EXPECT_EQ(stored.bounds, earlier);
}

TEST(FormPlacement, RectangleOffEveryMonitorComesBackToTheWorkArea)
{
    const QString key = UseFreshPrefix();
    const QRect w = WorkArea();
    struct TCase
    {
        const char *name;
        TFormBorderStyle border;
        QRect stored;
        // For the cases without sizeOnly, the size and the top of this rectangle are compared. A
        // top above 0 must be kept exactly, as with 30 for the dialog; a top of 0 selects the
        // check that the frame ends at the bottom of the work area.
        QRect expected;
        // Expected is the whole work area, taken by the window with its frame.
        bool sizeOnly = false;
    };
    const TCase cases[] = {
        {"far right and below", bsSizeable, QRect(5000, 6000, 300, 200), QRect(0, 0, 300, 200)},
        {"larger than the work area", bsSizeable, QRect(-100, -100, w.width() + 400, w.height() + 300), w, true},
        {"a dialog far right keeps its size", bsDialog, QRect(5000, 30, 300, 200), QRect(0, 30, 300, 200)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one key, so each has to store its own bounds before its form is shown.
        Write(key, [&](TRegistry &registry) {
            // Right and bottom are computed from the size because QRect::right() is left + width -
            // 1: for 5000 and a width of 300 it gives 5299, while the store expects 5300.
            registry.WriteBinaryData(QStringLiteral("Bounds"),
                                     Edges(c.stored.left(), c.stored.top(), c.stored.left() + c.stored.width(),
                                           c.stored.top() + c.stored.height()));
        });
        TfrmPlacementTest form;
        form.SetPosition(poDesigned);
        form.SetBorderStyle(c.border);
        form.show();
        // frameGeometry() includes the title bar and borders, geometry() and size() do not. The
        // edges are therefore compared on the frame, but the size on the inner rectangle, which is
        // what the store holds.
        const QRect frame = form.frameGeometry();
        if (c.sizeOnly) {
            EXPECT_EQ(frame, c.expected);
        } else {
            // Its right edge on the work area's, the window as large as stored.
            EXPECT_EQ(form.size(), c.expected.size());
            EXPECT_EQ(frame.right(), w.right());
            if (c.expected.top() > 0)
                EXPECT_EQ(form.geometry().top(), c.expected.top()) << "a top on the work area stays";
            else
                EXPECT_EQ(frame.bottom(), w.bottom());
        }
    }
}

// Under a desktop the frame and title bar lie around the window: at the
// first start, centred and stored, the window with them lies on the work
// area, its title bar not above the screen.
TEST(FormPlacement, TheWindowWithItsTitleBarLiesOnTheWorkArea)
{
    const QRect w = WorkArea();
    struct TCase
    {
        const char *name;
        TPosition position;
        // Serves both as the geometry set before showing and, where stored is true, as the
        // rectangle written to the registry.
        QRect designed;
        bool stored;
    };
    const TCase cases[] = {
        {"first start at the top left", poDefaultPosOnly, QRect(w.topLeft(), QSize(300, 200)), false},
        {"first start larger than the screen", poDefaultPosOnly, QRect(w.topLeft(), w.size() + QSize(100, 100)),
         false},
        {"centred, larger than the screen", poScreenCenter, QRect(0, 0, w.width() + 100, w.height() - 100), false},
        {"stored at the top left", poDesigned, QRect(w.topLeft(), QSize(300, 200)), true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The distance from the start of the array is the case number, 0 to 3. This works because
        // c is a reference into the array; a copy would have an unrelated address.
        const QString key = UseFreshPrefix(int(&c - cases));
        if (c.stored) {
            Write(key, [&](TRegistry &registry) {
                registry.WriteBinaryData(QStringLiteral("Bounds"), Edges(c.designed.left(), c.designed.top(),
                                                                         c.designed.right() + 1, c.designed.bottom() + 1));
            });
        }
        TfrmPlacementTest form;
        form.SetPosition(c.position);
        form.setGeometry(c.designed);
        form.show();
        // Without a frame, frameGeometry() would equal geometry() and the checks below would pass
        // without testing the title bar at all.
        ASSERT_FALSE(form.windowHandle()->frameMargins().isNull()) << "the platform frames its windows";
        const QRect frame = form.frameGeometry();
        const auto text = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
        };
        EXPECT_TRUE(w.contains(frame)) << text(frame) << " on " << text(w);
        EXPECT_GE(frame.top(), w.top()) << "the title bar";
        // The size must survive where the designed width fits the work area. The two cases that
        // are 100 pixels too wide have to shrink to fit, so their size is not compared.
        if (c.designed.width() <= w.width()) {
            EXPECT_EQ(form.size(), c.designed.size());
        }
        form.close();
    }
}

TEST(FormPlacement, DamagedValuesStillOpenTheWindow)
{
    struct TCase
    {
        const char *name;
        std::function<void(TRegistry &)> damage;
        bool reported; // the store's read error is shown
    };
    // A wrong length is passed over silently, while a wrong value type is reported. The first 16
    // of the 20 bytes form a valid rectangle, 1,2 with 300x200, so a reader that merely ignored
    // the surplus would be caught by the geometry check.
    const TCase cases[] = {
        {"Bounds of 8 bytes counts as not stored",
         [](TRegistry &r) { r.WriteBinaryData(QStringLiteral("Bounds"), QByteArray(8, '\x01')); }, false},
        {"Bounds of 20 bytes counts as not stored",
         [](TRegistry &r) { r.WriteBinaryData(QStringLiteral("Bounds"), Edges(1, 2, 301, 202) + "xxxx"); }, false},
        {"Bounds as text", [](TRegistry &r) { r.WriteString(QStringLiteral("Bounds"), QStringLiteral("1,2,3,4")); },
         true},
        {"WSMAX as text", [](TRegistry &r) { r.WriteString(QStringLiteral("WSMAX"), QStringLiteral("ja")); }, true},
    };
    int number = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Keys run from 1 to 4. With a shared key the damaged Bounds of one case would still be
        // there when the WSMAX case runs, and the number of messages would no longer be right.
        Write(UseFreshPrefix(++number), c.damage);

        // Declared before the form so that it is destroyed after it and is still in place while
        // the form goes.
        ScriptedMsgDlg messages;
        TfrmPlacementTest form;
        MakeMainLike(form);
        form.show();
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.isMaximized());
        EXPECT_EQ(form.geometry(), QRect(40, 50, 300, 200)) << "the designed rectangle";
        if (c.reported) {
            // Fatal, because the next lines look at the last message and need one to exist.
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_TRUE(messages.Last().Text().startsWith(QStringLiteral("Ungültiger Datentyp für")))
                << messages.Last().Text().toStdString();
            EXPECT_EQ(messages.Last().Icon(), IQORMsgDlg::miError);
        } else {
            EXPECT_TRUE(messages.Messages().empty());
        }
    }
}

TEST(FormPlacement, CentredDialogIsStoredOnceAndNeverRead)
{
    const QString key = UseFreshPrefix();
    TBasisForm owner;
    owner.setGeometry(100, 100, 500, 400);
    // Keeps the owner where setGeometry put it, since the centre worked out for the dialog depends
    // on this rectangle.
    owner.SetPosition(poDesigned);
    owner.show();
    // Needed for the dialog to be stored at all; the next test shows that without a main form
    // nothing is written.
    SetApplicationMainForm(&owner);

    {
        TfrmPlacementTest dialog(&owner);
        dialog.resize(200, 100);
        EXPECT_EQ(dialog.Position(), poOwnerFormCenter);
        dialog.show();
        // Left is 100 + (500 - 200) / 2 = 250 and top is 100 + (400 - 100) / 2 = 250.
        EXPECT_EQ(dialog.geometry(), QRect(250, 250, 200, 100)) << "centred on its owner";
        dialog.close();
    }
    TStored stored = Read(key);
    EXPECT_TRUE(stored.hasMax);
    EXPECT_FALSE(stored.maximized);
    EXPECT_EQ(stored.bounds, QRect(250, 250, 200, 100));

    // Replaces the stored bounds with a rectangle the dialog would never take by itself, so both
    // reading it and overwriting it would show.
    Write(key, [](TRegistry &registry) { registry.WriteBinaryData(QStringLiteral("Bounds"), Edges(0, 0, 123, 45)); });
    {
        TfrmPlacementTest dialog(&owner);
        dialog.resize(200, 100);
        dialog.show();
        EXPECT_EQ(dialog.geometry(), QRect(250, 250, 200, 100)) << "stored values are not read";
        // Moves the dialog away from the centre before closing; a second write would leave 10,10
        // with 200x100 in the store instead of 123x45.
        dialog.move(10, 10);
        dialog.close();
    }
    stored = Read(key);
    EXPECT_EQ(stored.bounds, QRect(0, 0, 123, 45)) << "and not written again";
    // The main form is global state, and the next test relies on there being none.
    SetApplicationMainForm(nullptr);
}

TEST(FormPlacement, CentredDialogWithoutMainFormStoresNothing)
{
    const QString key = UseFreshPrefix();
    TfrmPlacementTest dialog;
    dialog.resize(200, 100);
    dialog.show();
    EXPECT_EQ(dialog.geometry(), CenterRect(QRect(0, 0, 200, 100), WorkArea()));
    dialog.close();
    // Checks the two values and not the key, so a key that exists but is empty would also pass.
    const TStored stored = Read(key);
    EXPECT_FALSE(stored.hasMax);
    EXPECT_FALSE(stored.hasBounds);
}

TEST(FormPlacement, EmptyKeyPrefixIsReportedAndTheWindowStillOpensAndCloses)
{
    FormRegistryKeyPrefix.clear();
    ScriptedMsgDlg messages;
    TfrmPlacementTest form;
    MakeMainLike(form);
    form.show();
    EXPECT_TRUE(form.isVisible());
    form.close();
    EXPECT_FALSE(form.isVisible());
    const QString text = QStringLiteral("Der Registry-Key des Formulars \"TfrmPlacementTest\" ist nicht ausgefüllt.");
    // One message comes from showing and one from closing: both need the key, and neither may let
    // the error stop the window.
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].Text(), text);
    EXPECT_EQ(messages.Messages()[1].Text(), text);
}

TEST(FormModule, RegistryKeyIsPrefixAndClassName)
{
    FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");
    EXPECT_EQ(GetFormRegistryKey(TfrmPlacementTest::staticMetaObject),
              QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\TfrmPlacementTest"));
    TfrmPlacementTest form;
    EXPECT_EQ(form.GetRegistryKey(), GetFormRegistryKey(TfrmPlacementTest::staticMetaObject));
    FormRegistryKeyPrefix.clear();
    // Called directly, the function throws; the form turns the same text into a message, as the
    // test before expects.
    EXPECT_EQ(TestEnv::ExceptionText([&] { GetFormRegistryKey(TfrmPlacementTest::staticMetaObject); }),
              QStringLiteral("Der Registry-Key des Formulars \"TfrmPlacementTest\" ist nicht ausgefüllt."));
}

TEST(FormModule, FitRectToWorkArea)
{
    const QRect w = WorkArea();
    struct TCase
    {
        const char *name;
        QRect r;
        bool sizeable;
        QRect expected;
    };
    // Two rules show here. A sizeable window may shrink, a dialog keeps its size and may stick out
    // at the right and bottom once its corner is in. Since QRect::right() is inclusive, the far
    // edge is right() + 1: with a work area 800 wide, a window 100 wide at 750 moves to 700.
    const TCase cases[] = {
        {"inside stays", QRect(10, 20, 100, 50), true, QRect(10, 20, 100, 50)},
        {"inside stays, dialog", QRect(10, 20, 100, 50), false, QRect(10, 20, 100, 50)},
        {"left and top are brought in", QRect(w.left() - 30, w.top() - 40, 100, 50), false,
         QRect(w.left(), w.top(), 100, 50)},
        {"sizeable is shrunk to the work area", QRect(5, 5, w.width() + 10, w.height() + 20), true, w},
        {"dialog is never shrunk; its top-left corner comes in", QRect(5, 5, w.width() + 10, w.height() + 20), false,
         QRect(w.left(), w.top(), w.width() + 10, w.height() + 20)},
        {"sizeable over the right edge moves left", QRect(w.right() - 49, 10, 100, 50), true,
         QRect(w.right() + 1 - 100, 10, 100, 50)},
        {"dialog over the bottom edge moves up", QRect(10, w.bottom() - 9, 100, 50), false,
         QRect(10, w.bottom() + 1 - 50, 100, 50)},
        {"beyond every monitor comes to the nearest", QRect(-9000, -9000, 100, 50), false,
         QRect(w.left(), w.top(), 100, 50)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitRectToWorkArea(c.r, c.sizeable), c.expected);
    }
}

TEST(FormModule, CenterRectRoundsTowardZero)
{
    struct TCase
    {
        QRect inner;
        QRect outer;
        QPoint topLeft;
    };
    // First case: 10 + (301 - 100) / 2 = 110 and 20 + (101 - 50) / 2 = 45. Second case: (100 -
    // 201) / 2 is -50 in C++ integer division, where rounding down would give -51. Its inner
    // position 7,7 has no influence; only the size counts.
    const TCase cases[] = {
        {QRect(0, 0, 100, 50), QRect(10, 20, 301, 101), QPoint(110, 45)},
        {QRect(7, 7, 201, 201), QRect(0, 0, 100, 100), QPoint(-50, -50)},
        {QRect(0, 0, 10, 10), QRect(-20, -20, 10, 10), QPoint(-20, -20)},
    };
    for (const TCase &c : cases) {
        const QRect r = CenterRect(c.inner, c.outer);
        EXPECT_EQ(r.topLeft(), c.topLeft);
        EXPECT_EQ(r.size(), c.inner.size());
    }
}

TEST(FormModule, HostWindowRectIsEmptyWithoutHandle)
{
    // The handle is global, so a value left over from another test would make the empty rectangles
    // below meaningless.
    ASSERT_EQ(HostWindowHandle, WId(0));
    EXPECT_EQ(GetHostWindowRect(), QRect());
    EXPECT_EQ(GetHostOwnerWindowRect(), QRect());

    QWidget host;
    host.setGeometry(30, 40, 200, 100);
    host.show();
    HostWindowHandle = host.winId();
    EXPECT_EQ(GetHostWindowRect(), host.frameGeometry());
    // The host window is destroyed at the end of the test, and its handle must not stay behind in
    // the global.
    HostWindowHandle = 0;
}

TEST(FormModule, MainFormIsForgottenWhenItGoes)
{
    // Created on the heap so that the test decides when it is destroyed and can ask for the main
    // form afterwards, which must be null and not a dangling pointer.
    auto *form = new QWidget;
    SetApplicationMainForm(form);
    EXPECT_EQ(ApplicationMainForm(), form);
    delete form;
    EXPECT_EQ(ApplicationMainForm(), nullptr);
}

} // namespace

#include "tst_form_placement.moc"
