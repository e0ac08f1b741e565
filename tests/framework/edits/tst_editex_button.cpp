// The drop-down button: glyph and visibility by kind, F3, the handler's
// point, and the mail and web addresses it opens (through a stand-in for the
// desktop, never a real browser).

#include "framework/images/qorbmpresources.h"
#include "framework/edits/teditbutton.h"
#include "framework/edits/teditex.h"
#include "platform/win/shellopen.h"
#include "tests/framework/edits/tst_editex_window.h"

#include <QUrl>

namespace {

// Swaps the desktop opener for one that notes the address, so a test can compare what the edit
// wanted to open. The window and the list are members, so each test starts with a fresh edit and
// an empty list.
class EditExButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetShellOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    // The installed lambda holds this fixture's address, so it must be replaced before the fixture
    // is destroyed.
    void TearDown() override { SetShellOpener({}); }

    EditWindow<TEditEx> w;
    QList<QUrl> opened;
};

} // namespace

TEST_F(EditExButtonTest, KindGivesGlyphAndVisibility)
{
    // One edit runs through the whole table, so each row also tests the change from the kind
    // before it. ddOhne stands last with an empty glyph, because its hidden button is not checked
    // for one.
    const struct
    {
        TDropDownTyp kind;
        QString glyph; // empty: kept from before
        bool visible;
    } cases[] = {
        {ddSelf, QStringLiteral("BTNOEFFNEN"), true},     {ddKalender, QStringLiteral("BTNKALENDER"), true},
        {ddRechner, QStringLiteral("BTNRECHNER"), true},  {ddEMail, QStringLiteral("BTNEMAIL"), true},
        {ddWebSite, QStringLiteral("BTNINTERNET"), true}, {ddTelefon, QStringLiteral("BTNTELEFON"), true},
        {ddZahlen, QStringLiteral("BTNRECHNER"), true},   {ddOhne, QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        w.edit->SetDropDownTyp(c.kind);
        TEditButton *button = w.edit->EditButton();
        EXPECT_EQ(button->DropDownTyp(), c.kind);
        EXPECT_EQ(button->isVisible(), c.visible);
        if (!c.glyph.isEmpty()) {
            EXPECT_EQ(button->GlyphResourceName(), c.glyph);
            EXPECT_FALSE(button->icon().isNull());
        }
        // The text stops before a shown button.
        EXPECT_EQ(w.edit->textMargins().right() > 0, c.visible);
    }
    w.edit->SetDropDownCustomResource(QStringLiteral("BTNFOLDERVIEW"));
    w.edit->SetDropDownTyp(ddCustomResource);
    EXPECT_EQ(w.edit->EditButton()->GlyphResourceName(), QStringLiteral("BTNFOLDERVIEW"));
    EXPECT_EQ(w.edit->EditButton()->objectName(), QStringLiteral("SubButton"));
}

TEST_F(EditExButtonTest, F3AndTheButtonCallTheHandlerWithThePointBelowTheEdit)
{
    QList<QPoint> points;
    w.edit->OnButtonClick = [&](QObject *sender, int x, int y) {
        EXPECT_EQ(sender, w.edit);
        points << QPoint(x, y);
    };
    w.Enter();
    QTest::keyClick(w.edit, Qt::Key_F3);
    QTest::mouseClick(w.edit->EditButton(), Qt::LeftButton);
    ASSERT_EQ(points.size(), 2);
    // The lower left corner in global coordinates: y = height() is the first row below the edit,
    // so a drop-down opened there leaves the text uncovered. The mouse click reports this same
    // point, not the place clicked.
    EXPECT_EQ(points[0], w.edit->mapToGlobal(QPoint(0, w.edit->height())));
    EXPECT_EQ(points[1], points[0]);
    EXPECT_TRUE(w.edit->hasFocus());

    // Nothing while disabled or without a button.
    w.edit->EditButton()->setEnabled(false);
    // DoButtonClick is called directly, so the refusal has to come from the method itself and not
    // from a disabled button swallowing the click.
    w.edit->DoButtonClick();
    w.edit->EditButton()->setEnabled(true);
    w.edit->SetDropDownTyp(ddOhne);
    QTest::keyClick(w.edit, Qt::Key_F3);
    w.edit->DoButtonClick();
    EXPECT_EQ(points.size(), 2);
}

TEST_F(EditExButtonTest, MailAndWebOpenOnlyWellFormedAddresses)
{
    const struct
    {
        TDropDownTyp kind;
        const char *text;
        const char *url; // nullptr: refused, nothing opened
    } cases[] = {
        {ddEMail, "info@beispiel.de", "mailto:info@beispiel.de"},
        {ddEMail, "  max.muster@mail.beispiel.de ", "mailto:max.muster@mail.beispiel.de"},
        {ddEMail, "mailto:info@beispiel.de", "mailto:info@beispiel.de"},
        {ddEMail, "info@beispiel.de?attach=/etc/passwd", nullptr},
        {ddEMail, "a@b.de,c@d.de", nullptr},
        {ddEMail, "-x@beispiel.de", nullptr},
        {ddEMail, "keine adresse", nullptr},
        {ddEMail, "", nullptr},
        {ddWebSite, "www.beispiel.de", "http://www.beispiel.de"},
        {ddWebSite, "https://www.beispiel.de/pfad?a=1", "https://www.beispiel.de/pfad?a=1"},
        {ddWebSite, "HTTP://beispiel.de", "http://beispiel.de"},
        {ddWebSite, "file:///etc/passwd", nullptr},
        {ddWebSite, "javascript:alert(1)", nullptr},
        {ddWebSite, "ftp://beispiel.de", nullptr},
        {ddWebSite, "/usr/bin/xterm", nullptr},
        {ddWebSite, "beispiel", nullptr},
        {ddWebSite, "www.beispiel.de; rm -rf ~", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The list gathers over the whole loop, so without this a refused row would find the
        // address of an earlier one.
        opened.clear();
        w.edit->SetDropDownTyp(c.kind);
        w.edit->setText(QString::fromUtf8(c.text));
        w.edit->DoButtonClick();
        if (c.url) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0], QUrl(QString::fromUtf8(c.url)));
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

TEST_F(EditExButtonTest, AnOnHintTextIsAskedOnMouseEnter)
{
    int asked = 0;
    w.edit->OnHint = [&](QObject *, QString &hint) {
        ++asked;
        hint = QStringLiteral("Ordner öffnen");
    };
    // Built by hand so no real pointer is needed; sendEvent delivers it before returning, so the
    // count can be read right after.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w.edit->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(w.edit, &enter);
    EXPECT_EQ(asked, 1);
}
