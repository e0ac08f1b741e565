// The about box: version and vendor texts, the tab switches, help, the
// support mail as it reaches the desktop, and that nothing is written to
// the temporary folder.

#include "framework/core/qormodalresult.h"
#include "framework/info/tfrmproginfodetail.h"
#include "framework/info/tfrmqorinfoueber.h"
#include "framework/info/tqorprogramminfo.h"
#include "platform/win/shellopen.h"
#include "tests/framework/info/tst_info_helpers.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include "framework/edits/teditex.h"
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The program's name and version while a test runs.
class AboutTest : public ::testing::Test
{
protected:
    // Name and version belong to the whole process, so the old values are kept before they are
    // replaced and later tests in the same run find them unchanged.
    void SetUp() override
    {
        FName = QCoreApplication::applicationName();
        FVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationName(QStringLiteral("QOR-Kolvarendaten"));
        QCoreApplication::setApplicationVersion(QStringLiteral("4.0.0.0"));
    }
    // Restoring happens here and not at the end of each test because GoogleTest also runs TearDown
    // after a failed ASSERT has left the test body early.
    void TearDown() override
    {
        QCoreApplication::setApplicationName(FName);
        QCoreApplication::setApplicationVersion(FVersion);
        // The openers set by the tests hold a reference to a list local to the test body. That
        // list is gone by now, so the opener has to be replaced before anything calls it again.
        SetShellOpener({});
    }

    // An address with every field used here filled in. A test that wants a row to be missing
    // clears that one field in its copy, as is done with Fax; the mail and web tests expect
    // exactly the Email and Webseite given here.
    static TQORAdressInfo Vendor()
    {
        TQORAdressInfo v;
        v.Bezeichnung = QStringLiteral("QOR-Software GmbH");
        v.Strasse = QStringLiteral("Musterstraße 1");
        v.Ort = QStringLiteral("12345 Musterstadt");
        v.Hotline = QStringLiteral("0123 4567");
        v.Fax = QStringLiteral("0123 4568");
        v.Email = QStringLiteral("support@example.de");
        v.Webseite = QStringLiteral("https://www.example.de");
        return v;
    }

    // Shows About modally while Drive works it; Drive must close it.
    static int Show(TFrmQORInfoUeber &about, const std::function<void(TFrmQORInfoUeber *)> &drive)
    {
        // ShowAbout is handed over as a call still to be made, since drive has to work the box
        // while that call is running. The result is what the box was closed with.
        return msgtest::RunModal<TFrmQORInfoUeber>([&about] { return about.ShowAbout(); }, drive);
    }

    // Escape counts as cancelling, so a Show that is ended this way returns mrCancel.
    static void Close(TFrmQORInfoUeber *about) { QTest::keyClick(about, Qt::Key_Escape); }

private:
    QString FName;
    QString FVersion;
};

} // namespace

TEST_F(AboutTest, FileVersionLosesUpToTwoZeroParts)
{
    struct Case
    {
        const char *version;
        const char *shown;
    };
    const Case cases[] = {{"1.2.0.0", "1.2"}, {"1.2.3.0", "1.2.3"}, {"1.2.3.4", "1.2.3.4"}, {"1.0.0.0", "1.0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // Set before the box is constructed, so the case holds whether the box reads the version
        // on construction or on showing. TearDown puts the old version back after the last case.
        QCoreApplication::setApplicationVersion(QString::fromLatin1(c.version));
        TFrmQORInfoUeber about;
        Show(about, [&](TFrmQORInfoUeber *box) {
            EXPECT_EQ(box->lblVersion->text(), QString::fromLatin1(c.shown));
            Close(box);
        });
    }
}

TEST_F(AboutTest, ProductPageShowsProgramAndVendor)
{
    TFrmQORInfoUeber about;
    about.Vertrieb = Vendor();
    // One empty field beside a filled Hotline shows that each row is hidden for its own missing
    // value and not for the vendor as a whole.
    about.Vertrieb.Fax.clear();
    const int result = Show(about, [](TFrmQORInfoUeber *box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Info über QOR-Kolvarendaten"));
        EXPECT_EQ(box->lblProgrammname->text(), QStringLiteral("QOR-Kolvarendaten"));
        EXPECT_EQ(box->lblVersion->text(), QStringLiteral("4.0"));
        EXPECT_FALSE(box->lblVom->text().isEmpty());
        // The address is one text with CR LF between its lines and no break after the last one.
        EXPECT_EQ(box->lblVertriebAdresse->text(),
                  QStringLiteral("QOR-Software GmbH\r\nMusterstraße 1\r\n12345 Musterstadt"));
        // isVisible is true only while all parents are shown too, so these checks must run inside
        // the callback, with the box open and the product page in front.
        EXPECT_TRUE(box->lblHotlineCaption->isVisible());
        EXPECT_TRUE(box->lblHotline->isVisible());
        // No fax: neither caption nor value.
        EXPECT_FALSE(box->lblTelefaxCaption->isVisible());
        EXPECT_FALSE(box->lblTelefax->isVisible());
        EXPECT_TRUE(box->lblEmail->isVisible());
        EXPECT_EQ(box->PageControl->currentWidget(), box->tsProdukt);
        Close(box);
    });
    EXPECT_EQ(result, mrCancel);
}

// With both switches off the whole page control disappears, yet the product panel must stay
// visible. A child of a hidden widget is never visible, so in that case the panel cannot be left
// inside PageControl.
TEST_F(AboutTest, TabSwitchesDecideWhichTabsShow)
{
    struct Case
    {
        bool agb, hinweise;
        bool tabBar, agbTab, hinweiseTab;
    };
    const Case cases[] = {
        {true, true, true, true, true},
        {true, false, true, true, false},
        {false, true, true, false, true},
        {false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "AGB " << c.agb << ", Hinweise " << c.hinweise);
        TFrmQORInfoUeber about;
        about.ZeigeAGB = c.agb;
        about.ZeigeRechtshinweis = c.hinweise;
        Show(about, [&](TFrmQORInfoUeber *box) {
            EXPECT_EQ(box->PageControl->isVisible(), c.tabBar);
            EXPECT_TRUE(box->pnlProdukt->isVisible());
            // This asks about the single tab and not about the page behind it, which is hidden
            // anyway while another page is in front.
            EXPECT_EQ(box->PageControl->isTabVisible(box->PageControl->indexOf(box->tsAGB)), c.agbTab);
            EXPECT_EQ(box->PageControl->isTabVisible(box->PageControl->indexOf(box->tsRechtlicheHinweise)),
                      c.hinweiseTab);
            Close(box);
        });
    }
}

TEST_F(AboutTest, TabTextsComeFromTheProgramAndNothingIsWritten)
{
    // A new directory takes the place of the temporary folder, so whatever the box leaves there
    // shows up as an entry at the end.
    const QString temp = TestEnv::NewDir(QStringLiteral("tmp"));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toLocal8Bit());
    // Declared before the box, the guard runs after the box is destroyed; TMPDIR therefore points
    // to the test's directory for the box's whole life.
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTemp); });

    TFrmQORInfoUeber about;
    Show(about, [](TFrmQORInfoUeber *box) {
        EXPECT_TRUE(box->RichEdit->isReadOnly());
        EXPECT_TRUE(box->RichEdit->toPlainText().contains(QStringLiteral("Haftung")));
        EXPECT_TRUE(box->RichEditRechtlicheHinweise->toPlainText().contains(QStringLiteral("Firebird")));
        EXPECT_TRUE(box->RichEditRechtlicheHinweise->toPlainText().contains(QStringLiteral("LGPL-3")));
        Close(box);
    });
    // Hidden and system entries are asked for explicitly because entryList would otherwise leave
    // them out. "." and ".." are excluded, as they would keep the list from ever being empty.
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty());
}

// The handler is set on the component, but its sender must be the box that the component opened.
TEST_F(AboutTest, F1CallsTheHelpEventOfTheComponent)
{
    TQORProgrammInfo info;
    QObject *helped = nullptr;
    QObject *shown = nullptr;
    info.OnHelp = [&helped](QObject *sender) { helped = sender; };
    // Execute creates the box itself, so Show, which needs an existing box, cannot be used. The 0
    // only satisfies the expected return type.
    msgtest::RunModal<TFrmQORInfoUeber>(
        [&info] {
            info.Execute();
            return 0;
        },
        [&](TFrmQORInfoUeber *box) {
            shown = box;
            QTest::keyClick(box, Qt::Key_F1);
            EXPECT_TRUE(box->isVisible());
            Close(box);
        });
    // Without this check two null pointers would pass as equal. The box may be gone by now, so the
    // pointers are compared and not followed.
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(helped, shown);
}

TEST_F(AboutTest, SupportMailReachesTheDesktopWithoutBlanks)
{
    QList<QUrl> opened;
    // Records the address in place of starting a mail program.
    SetShellOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    TFrmQORInfoUeber about;
    about.Vertrieb = Vendor();
    Show(about, [](TFrmQORInfoUeber *box) {
        QTest::mouseClick(box->lblEmail, Qt::LeftButton);
        Close(box);
    });
    // Has to stop the test on failure, because first() must not be called on an empty list.
    ASSERT_EQ(opened.size(), 1);
    const QString url = opened.first().toString(QUrl::FullyEncoded);
    EXPECT_TRUE(url.startsWith(
        QStringLiteral("mailto:support@example.de?Subject=Supportanfrage%20QOR-Kolvarendaten&Body=")))
        << url.toStdString();
    // Three lines need two breaks: one between "Version: 4.0" and "vom: ", one before
    // "Windowsversion ".
    EXPECT_EQ(url.count(QStringLiteral("%0D%0A")), 2) << url.toStdString();
    EXPECT_FALSE(url.contains(QLatin1Char(' '))) << url.toStdString();
    const QString body = QUrlQuery(opened.first()).queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.startsWith(QStringLiteral("Version: 4.0\r\nvom: "))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("\r\nWindowsversion "))) << body.toStdString();
}

// The texts hold characters that have a meaning in an address. Unencoded, the "&" in "A&B Lohn ü"
// would end the subject after "A", and the "#" in "100% #1" would start the fragment and cut off
// the body.
TEST_F(AboutTest, MailValuesWithDelimitersDecodeUnchanged)
{
    struct Case
    {
        const char *product;
        const char *body;
    };
    const Case cases[] = {
        {"A&B Lohn ü", "Version: 1.0\r\nvom: 01.02.2026"},
        {"100% #1", "a=b&c=d; e+f"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.product);
        // The blanks around the address are intended: the path checked below must come out without
        // them.
        const QUrl url = TFrmQORInfoUeber::SupportMailUrl(QStringLiteral(" support@example.de "),
                                                          QString::fromUtf8(c.product), QString::fromUtf8(c.body));
        const QUrlQuery query(url);
        EXPECT_EQ(url.path(), QStringLiteral("support@example.de"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded),
                  QStringLiteral("Supportanfrage ") + QString::fromUtf8(c.product));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded), QString::fromUtf8(c.body));
        EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains(QLatin1Char(' ')));
    }
}

// Both labels lead to the same page, so two clicks must give two equal entries.
TEST_F(AboutTest, WebLinkAndCopyrightOpenTheVendorsSite)
{
    QList<QUrl> opened;
    SetShellOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    TFrmQORInfoUeber about;
    about.Vertrieb = Vendor();
    Show(about, [](TFrmQORInfoUeber *box) {
        QTest::mouseClick(box->lblInternet, Qt::LeftButton);
        QTest::mouseClick(box->lblCopyright, Qt::LeftButton);
        Close(box);
    });
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://www.example.de")));
    EXPECT_EQ(opened[1], opened[0]);
}

// Support, the extra rows and the event are set on the box only; the checks are made on the detail
// dialog, which must have received them.
TEST_F(AboutTest, AltWOpensTheDetailsWithWhatTheBoxWasGiven)
{
    // ExtraRows is a plain pointer to this list, so the list is declared before the box and
    // outlives it.
    const QStringList rows{QStringLiteral("Vorlagen=/daten/vorlagen")};
    TFrmQORInfoUeber about;
    about.Support = true;
    about.ExtraRows = &rows;
    QObject *before = nullptr;
    about.OnBeforeShow = [&before](QObject *sender) { before = sender; };
    Show(about, [&](TFrmQORInfoUeber *box) {
        infotest::Activate(box);
        // Must be arranged before the key is pressed, because the detail dialog is modal and
        // blocks in its own event loop. Until it appears, the active modal window is the about
        // box, which fails the cast and leads to another round.
        const auto detailShown = infotest::DriveWhenShown<TfrmProgInfoDetail>([&](TfrmProgInfoDetail *detail) {
            EXPECT_EQ(detail->parentWidget(), box);
            EXPECT_TRUE(detail->Support());
            // The sender is the detail dialog and not the about box on which the handler was set.
            EXPECT_EQ(before, detail);
            // One of these edits belongs to the "Vorlagen" row, so the number changes with the
            // rows passed in.
            EXPECT_EQ(detail->tsOrdner->findChildren<TEditEx *>().size(), 5);
            QTest::keyClick(detail, Qt::Key_Escape);
        });
        infotest::PressMnemonic(box, Qt::Key_W, detailShown);
        // Escape in the detail dialog must close that dialog alone.
        EXPECT_TRUE(box->isVisible());
        Close(box);
    });
}
