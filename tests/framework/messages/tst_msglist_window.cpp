// The message-list window on real widgets: the single message in its plain
// box, the list with "Schließen" or with "Ja"/"Nein", copying, printing to a
// PDF file, custom buttons and the fitted height.

#include "framework/messages/tfrmmessagesprn.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/messages/tsimpleprinter.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/framework/messages/tst_msglist_pdf.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testenv.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPdfWriter>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using msgtest::RunModal;
using msgtest::SendKey;
using msgtest::VisibleButtonCaptions;

// Drives the window that presents a message list and decides by its content how to show it. A
// single message goes to the message service as a plain box, while several messages, an empty list
// or custom buttons open the window itself. ShowMessages and AskMessages block until the window is
// closed, so the tests act on it in the RunModal callback and check results and list afterwards.
// This helper adds the number that RunModal expects from a call. A scripted service stands by
// where a plain box is expected or must not appear.
int Show(TfrmMessages &form, TMessageList *list)
{
    form.ShowMessages(list);
    return 0;
}

// Found by object name, which works for TfrmMessages and for the printing window derived from it.
QTableWidget *Grid(TfrmMessages *form)
{
    auto *grid = form->findChild<QTableWidget *>("Grid");
    EXPECT_NE(grid, nullptr);
    return grid;
}

// The texts stand in column 1. A row without an item gives an empty string, so the result has one
// entry for each row.
QStringList GridTexts(TfrmMessages *form)
{
    QStringList texts;
    QTableWidget *grid = Grid(form);
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << (grid->item(row, 1) ? grid->item(row, 1)->text() : QString());
    return texts;
}

// Also works on a form that has not been shown yet, which the question test uses to change
// captions beforehand.
TQORBitBtn *Button(TfrmMessages *form, const char *name)
{
    auto *button = form->findChild<TQORBitBtn *>(name);
    EXPECT_NE(button, nullptr) << name;
    return button;
}

// Header, message and footer are trimmed and joined by blank lines, and empty parts leave no gap:
// "  Kopf  " and " Fuß " give "Kopf", the message and "Fuß". The number becomes a detail only for
// an error, so the warning with number 4 has none. Confirmation and custom messages are shown as
// information.
TEST(MessageListWindow, OneMessageIsShownInThePlainBoxOfItsKind)
{
    const struct
    {
        TMsgDlgType kind;
        int number;
        const char *header;
        const char *footer;
        const char *caption;
        quint8 icon;
        const char *text;
        const char *details;
    } cases[] = {
        {TqorTaskDialog::mtError, 17, "Folgender Fehler ist aufgetreten:", "", "Fehler", IQORMsgDlg::miError,
         "Folgender Fehler ist aufgetreten:\r\n\r\nBetrag fehlt.", "Fehlernummer: 17"},
        {TqorTaskDialog::mtError, 0, "  Kopf  ", " Fuß ", "Fehler", IQORMsgDlg::miError,
         "Kopf\r\n\r\nBetrag fehlt.\r\n\r\nFuß", ""},
        {TqorTaskDialog::mtWarning, 4, "", "", "Warnung", IQORMsgDlg::miWarning, "Betrag fehlt.", ""},
        {TqorTaskDialog::mtInformation, 0, "", "Weiter?", "Informationen", IQORMsgDlg::miInformation,
         "Betrag fehlt.\r\n\r\nWeiter?", ""},
        {TqorTaskDialog::mtConfirmation, 0, "", "", "Informationen", IQORMsgDlg::miInformation, "Betrag fehlt.", ""},
        {TqorTaskDialog::mtCustom, 0, "", "", "Informationen", IQORMsgDlg::miInformation, "Betrag fehlt.", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Must exist before the form shows anything, so that the box is recorded instead of
        // opened.
        ScriptedMsgDlg messages;
        TfrmMessagesPrn form;
        form.SetHeader(QString::fromUtf8(c.header));
        form.SetFooter(QString::fromUtf8(c.footer));
        TMessageList list;
        list.AddMessage(c.kind, "betrag fehlt", c.number);
        form.ShowMessages(&list);
        ASSERT_EQ(messages.Messages().size(), 1u);
        const auto &shown = messages.Last();
        EXPECT_EQ(shown.Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(shown.Icon(), c.icon);
        EXPECT_EQ(shown.Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(shown.Details(), QString::fromUtf8(c.details));
        // The box replaces the window completely, and the list is left as it was.
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(list.Count(), 1);
    }
}

// AskMessages turns the pressed button into true for mrYes and false for mrNo. "Ja" is the default
// button, and the footer carries the actual question.
TEST(MessageListWindow, OneMessageAskedIsAYesNoQuestion)
{
    for (const int answer : {int(mrYes), int(mrNo)}) {
        SCOPED_TRACE(answer);
        ScriptedMsgDlg messages;
        messages.Answer(answer);
        TfrmMessagesPrn form;
        form.SetHeader("Aufgaben:");
        form.SetFooter("Wollen Sie die Datei importieren?");
        TMessageList list;
        list.AddInfo("1 Lohnart anlegen");
        EXPECT_EQ(form.AskMessages(&list), answer == mrYes);
        EXPECT_EQ(messages.Last().Text(), "Aufgaben:\r\n\r\n1 Lohnart anlegen.\r\n\r\nWollen Sie die Datei importieren?");
        EXPECT_EQ(messages.Last().DefaultButton(), mrYes);
    }
}

// From two messages on the window itself opens, and the message service stays unused.
TEST(MessageListWindow, TwoFindingsShowTheListWithTheirExactTexts)
{
    ScriptedMsgDlg messages;
    TfrmMessagesPrn form;
    form.setWindowTitle("Fehler");
    form.SetHeader("Folgende Fehler sind aufgetreten:");
    TMessageList list;
    list.AddError("betrag fehlt", 17);
    list.AddMessage(TqorTaskDialog::mtWarning, "Name fehlt.");
    bool ownHandlerCalled = false;
    // The window needs OnChange for itself while it is shown. It sets this handler aside and has
    // to give it back on closing, which the last lines check.
    list.OnChange = [&](TMessageList *) { ownHandlerCalled = true; };

    RunModal<TfrmMessagesPrn>([&] { return Show(form, &list); }, [&](TfrmMessagesPrn *window) {
        EXPECT_EQ(window->List(), &list);
        EXPECT_EQ(GridTexts(window), QStringList({"Betrag fehlt.", "Name fehlt."}));
        // Only the printing window has "&Drucken", and without a question there is "&Schließen"
        // instead of "Ja" and "Nein".
        EXPECT_EQ(VisibleButtonCaptions(window), QStringList({"&Drucken", "&Schließen"}));
        auto *header = window->findChild<QLabel *>("lblHeader");
        EXPECT_TRUE(header->isVisible());
        EXPECT_EQ(header->text(), "Folgende Fehler sind aufgetreten:");
        // Without a footer text its label stays hidden.
        EXPECT_FALSE(window->findChild<QLabel *>("lblFooter")->isVisible());
        EXPECT_TRUE(Button(window, "btnClose")->isDefault());
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));

        // Findings added while the list is shown appear at once.
        list.AddInfo("nachtrag");
        // The grid is refilled from the change event of the list, so the new row is there as soon
        // as AddInfo returns.
        EXPECT_EQ(GridTexts(window).last(), "Nachtrag.");
        // The handler of the caller stays silent as long as the window is open.
        EXPECT_FALSE(ownHandlerCalled);
        QTest::mouseClick(Button(window, "btnClose"), Qt::LeftButton);
    });
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(form.result(), mrOk);
    // The window lets go of the list on closing, and the list remains with the caller, including
    // the item added meanwhile.
    EXPECT_EQ(form.List(), nullptr);
    EXPECT_EQ(list.Count(), 3);
    list.AddInfo("danach");
    EXPECT_TRUE(ownHandlerCalled) << "the caller's handler is back";
}

// A null pointer is treated like an empty list: List() still returns a list while the window is
// open, one with no messages.
TEST(MessageListWindow, AnEmptyOrMissingListShowsOneEmptyRow)
{
    TMessageList empty;
    for (TMessageList *list : {&empty, static_cast<TMessageList *>(nullptr)}) {
        SCOPED_TRACE(list ? "empty list" : "no list");
        TfrmMessages form;
        RunModal<TfrmMessages>([&] { return Show(form, list); }, [&](TfrmMessages *window) {
            QTableWidget *grid = Grid(window);
            EXPECT_EQ(grid->rowCount(), 1);
            // The single row has no item in the text column, so it is a blank row and not a
            // message with an empty text.
            EXPECT_EQ(grid->item(0, 1), nullptr);
            ASSERT_NE(window->List(), nullptr);
            EXPECT_EQ(window->List()->Count(), 0);
            EXPECT_EQ(VisibleButtonCaptions(window), QStringList({"Schließen"}));
            window->close();
        });
        // Closing the window this way gives mrCancel, whereas the button of the list gives mrOk.
        EXPECT_EQ(form.result(), mrCancel) << "the close box";
        EXPECT_EQ(form.List(), nullptr);
    }
}

// A question must end in a definite answer, so the close box is without effect and is not offered
// either. Esc counts as "Nein" and Enter as "Ja".
TEST(MessageListWindow, AskedListIsAnsweredOnlyWithItsButtons)
{
    const struct
    {
        const char *what;
        std::function<void(TfrmMessagesPrn *)> answer;
        bool yes;
    } cases[] = {
        {"Ja", [](TfrmMessagesPrn *w) { QTest::mouseClick(Button(w, "btnJa"), Qt::LeftButton); }, true},
        {"Nein", [](TfrmMessagesPrn *w) { QTest::mouseClick(Button(w, "btnNein"), Qt::LeftButton); }, false},
        {"Esc", [](TfrmMessagesPrn *w) { SendKey(w, Qt::Key_Escape); }, false},
        {"Enter", [](TfrmMessagesPrn *w) { SendKey(w, Qt::Key_Return); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmMessagesPrn form;
        form.setWindowTitle("Informationen");
        form.SetHeader("Aufgaben:");
        form.SetFooter("Wollen Sie die Datei importieren?");
        // The caption is set without a shortcut key, and the shown button reads "&Importieren".
        Button(&form, "btnJa")->SetCaption("Importieren");
        Button(&form, "btnNein")->SetCaption("Abbrechen");
        TMessageList list;
        list.AddInfo("3 Lohnarten anlegen");
        list.AddInfo("2 Mitarbeiter ändern");
        // Starts with the wrong answer, so the test fails if AskMessages does not set it.
        bool answer = !c.yes;
        RunModal<TfrmMessagesPrn>([&] { answer = form.AskMessages(&list); return 0; },
                                  [&](TfrmMessagesPrn *window) {
                                      EXPECT_EQ(VisibleButtonCaptions(window),
                                                QStringList({"&Drucken", "&Importieren", "&Abbrechen"}));
                                      EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
                                      EXPECT_TRUE(window->findChild<QLabel *>("lblFooter")->isVisible());
                                      // Tried before the real answer: close() has to be refused
                                      // and leave the window open for the step that follows.
                                      window->close();
                                      EXPECT_TRUE(window->isVisible()) << "the close box does not answer";
                                      c.answer(window);
                                  });
        EXPECT_EQ(answer, c.yes);
    }
}

// The copy uses the stored texts, not the display texts: "betrag fehlt" stays small and without a
// full stop. Each message is a block of a blank line, its kind and its text, and the number
// appears only if it is not 0. A custom message has no name for its kind, so that line stays
// empty.
TEST(MessageListWindow, CopyPutsCaptionHeaderKindsTextsAndFooterOnTheClipboard)
{
    TfrmMessagesPrn form;
    form.setWindowTitle("Fehler");
    form.SetHeader("Folgende Fehler sind aufgetreten:");
    form.SetFooter("Bitte korrigieren.");
    TMessageList list;
    list.AddError("betrag fehlt", 17);
    list.AddError("Name fehlt");
    list.AddMessage(TqorTaskDialog::mtWarning, "Ort leer");
    list.AddInfo("hinweis");
    list.AddMessage(TqorTaskDialog::mtConfirmation, "Sicher?");
    list.AddMessage(TqorTaskDialog::mtCustom, "eigen");
    const QString expected = "Folgende Fehler sind aufgetreten:\r\n\r\n"
                             "\r\nFehler (Nr. 17)\r\nbetrag fehlt\r\n"
                             "\r\nFehler\r\nName fehlt\r\n"
                             "\r\nWarnung\r\nOrt leer\r\n"
                             "\r\nInformation\r\nhinweis\r\n"
                             "\r\nFrage\r\nSicher?\r\n"
                             "\r\n\r\neigen\r\n"
                             "\r\n\r\nBitte korrigieren.";
    // Menu action and Ctrl+C have to produce the same text.
    const std::function<void(TfrmMessagesPrn *)> copies[] = {
        [](TfrmMessagesPrn *w) { w->findChild<QAction *>("miCopy")->trigger(); },
        [](TfrmMessagesPrn *w) { QTest::keyClick(Grid(w), Qt::Key_C, Qt::ControlModifier); },
    };
    for (const auto &copy : copies) {
        // Cleared in each round, so the second way of copying cannot pass on what the first one
        // left behind.
        QGuiApplication::clipboard()->clear();
        RunModal<TfrmMessagesPrn>([&] { return Show(form, &list); }, [&](TfrmMessagesPrn *window) {
            EXPECT_EQ(window->GetMessagesText(), expected);
            // The key press is sent to the grid, so the grid gets the focus first.
            Grid(window)->setFocus();
            copy(window);
            window->close();
        });
        // The clipboard text starts with the window title and a blank line, which GetMessagesText
        // does not include.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "Fehler\r\n\r\n" + expected);
    }
}

// The expected page count comes from a second printer that lays out the same text on the same
// device, so no number depends on the fonts of the machine.
TEST(MessageListWindow, PrintWritesTheListToThePrinterPageByPage)
{
    const QString path = TestEnv::NewDir("print") + "/meldungen.pdf";
    auto writer = std::make_unique<QPdfWriter>(path);
    writer->setResolution(300);
    bool dialogWanted = false;
    // Kept to be put back after the run, because the new callback refers to local variables of
    // this test.
    const TSimplePrinter::TPrinterSetup previous = TSimplePrinter::PrinterSetup();
    TSimplePrinter::SetPrinterSetup([&](bool showDialog, const TSimplePrinter::TPrintPages &) -> QPagedPaintDevice * {
        dialogWanted = showDialog;
        return writer.get();
    });

    TfrmMessagesPrn form;
    form.setWindowTitle("Fehler");
    form.SetPrintHeader("Mandant 1");
    form.SetHeader("Folgende Fehler sind aufgetreten:");
    TMessageList list;
    // Every third error carries its number, the others 0, so lines with and without "(Nr. ...)"
    // are mixed: 3 gets number 3, 4 gets none.
    for (int i = 1; i <= 150; ++i)
        list.AddError(QStringLiteral("feld %1 fehlt").arg(i), i % 3 ? 0 : i);
    int expectedPages = 0;
    RunModal<TfrmMessagesPrn>([&] { return Show(form, &list); }, [&](TfrmMessagesPrn *window) {
        TSimplePrinter layout;
        layout.Lines = window->GetMessagesText().split("\r\n");
        // Without a footer the text ends with a line break, so splitting leaves an empty piece at
        // the end that is not a line to print.
        layout.Lines.removeLast();
        expectedPages = int(layout.Paginate(*writer).size());
        QTest::mouseClick(Button(window, "btnPrint"), Qt::LeftButton);
        EXPECT_TRUE(window->isVisible()) << "printing keeps the list open";
        window->close();
    });
    TSimplePrinter::SetPrinterSetup(previous);
    EXPECT_TRUE(dialogWanted);
    EXPECT_EQ(writer->title(), "Fehler");
    // Completes the file. It has to come after the title check, which still needs the writer.
    writer.reset();

    ASSERT_TRUE(QFile::exists(path));
    const QByteArray pdf = TestEnv::ReadFile(path);
    EXPECT_TRUE(msglisttest::IsPdf(pdf));
    // Makes sure that the list really runs over more than one page.
    EXPECT_GT(expectedPages, 1);
    EXPECT_EQ(msglisttest::PdfPageCount(pdf), expectedPages);
}

// Custom buttons call a handler and do not close the window. They need the window to appear, so
// even a single message is shown there and not in the plain box.
TEST(MessageListWindow, CustomButtonsShowEvenASingleMessageAndKeepTheWindowOpen)
{
    TfrmMessagesPrn form;
    // An entry is a caption, optionally followed by "=" and the name of the glyph resource.
    form.CustomButtonList() << "Alle" << "Eine sehr lange Beschriftung=BTNINFORMATION";
    std::vector<int> clicked;
    form.OnCustomButtonClick = [&](QObject *sender, int index) {
        // The index is the position in the list of captions and also leads to the button that was
        // clicked.
        EXPECT_EQ(sender, form.CustomButtons().at(index));
        clicked.push_back(index);
    };
    TMessageList list;
    list.AddInfo("nur eine");
    // The same form is shown twice, since the buttons must be made the first time only and not
    // again with each call.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        RunModal<TfrmMessagesPrn>([&] { return Show(form, &list); }, [&](TfrmMessagesPrn *window) {
            ASSERT_EQ(window->CustomButtons().size(), 2) << "made once";
            EXPECT_EQ(VisibleButtonCaptions(window),
                      QStringList({"&Drucken", "&Alle", "&Eine sehr lange Beschriftung", "&Schließen"}));
            TQORBitBtn *all = Button(window, "btnCustom0");
            TQORBitBtn *long_ = Button(window, "btnCustom1");
            // 90 is the width of a button with a short caption. A longer one grows to the width of
            // its text without the "&" plus 16 pixels, so a text of 200 pixels gives 216.
            EXPECT_EQ(all->width(), 90);
            EXPECT_EQ(long_->width(), long_->fontMetrics().horizontalAdvance(long_->text().remove(u'&')) + 16);
            EXPECT_EQ(long_->GlyphResourceName(), "BTNINFORMATION");
            EXPECT_FALSE(long_->icon().isNull());
            QTest::mouseClick(long_, Qt::LeftButton);
            QTest::mouseClick(all, Qt::LeftButton);
            EXPECT_TRUE(window->isVisible());
            window->close();
        });
    }
    // Each round clicks the second button first, so the order shows that the index follows the
    // button and not the number of clicks.
    EXPECT_EQ(clicked, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(form.findChildren<TQORBitBtn *>(QRegularExpression("^btnCustom")).size(), 2);
}

// The window takes the height its rows need, but at most 80 percent of the screen: 864 pixels on a
// screen 1080 high. Beyond that the grid scrolls.
TEST(MessageListWindow, HeightFitsTheMessagesUpToFourFifthsOfTheScreen)
{
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    const struct
    {
        int messages;
        bool capped;
    } cases[] = {{2, false}, {400, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.messages);
        TfrmMessages form;
        form.SetHeader("Folgende Fehler sind aufgetreten:");
        TMessageList list;
        for (int i = 0; i < c.messages; ++i)
            list.AddError(QStringLiteral("fehler %1").arg(i));
        RunModal<TfrmMessages>([&] { return Show(form, &list); }, [&](TfrmMessages *window) {
            QTableWidget *grid = Grid(window);
            if (c.capped) {
                EXPECT_EQ(window->height(), qRound(screenHeight * 0.8));
                EXPECT_GT(grid->verticalScrollBar()->maximum(), 0);
            } else {
                // Two short messages need less than 395, the height the window has when it is not
                // fitted.
                EXPECT_LT(window->height(), 395);
                EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0) << "every message in sight";
                int rows = 0;
                for (int row = 0; row < grid->rowCount(); ++row)
                    rows += grid->rowHeight(row);
                // The rows are added up as well, to show that they really fit into the visible
                // part of the grid.
                EXPECT_LE(rows, grid->viewport()->height());
            }
            window->close();
        });
    }
}

TEST(MessageListWindow, LongMessagesWrapIntoTallerRows)
{
    TfrmMessages form;
    // With the fitting switched off the window keeps its height of 395, so only the rows react to
    // the text and to the width.
    form.SetAutoHeight(false);
    TMessageList list;
    list.AddError("kurz");
    // 30 repetitions make 570 characters, enough for several lines.
    list.AddError(QString("sehr lange Meldung ").repeated(30));
    RunModal<TfrmMessages>([&] { return Show(form, &list); }, [&](TfrmMessages *window) {
        QTableWidget *grid = Grid(window);
        EXPECT_EQ(window->height(), 395);
        EXPECT_GT(grid->rowHeight(1), 2 * grid->rowHeight(0));
        const int before = grid->rowHeight(1);
        // The rows have to be measured again during the resize, since the new height is read
        // directly afterwards.
        window->resize(window->width() + 300, window->height());
        EXPECT_LT(grid->rowHeight(1), before) << "a wider window needs fewer lines";
        window->close();
    });
}

// Both sources of icons, the own ones and those of the system, must deliver a picture 16 pixels
// wide for each of the four kinds. The custom kind gives a null pixmap.
TEST(MessageListWindow, EveryKindButCustomHasAnIcon)
{
    for (const bool system : {false, true}) {
        SCOPED_TRACE(system);
        TfrmMessages form;
        form.SetUseSystemIcons(system);
        for (const TMsgDlgType kind : {TqorTaskDialog::mtWarning, TqorTaskDialog::mtError,
                                       TqorTaskDialog::mtInformation, TqorTaskDialog::mtConfirmation}) {
            SCOPED_TRACE(int(kind));
            const QPixmap icon = form.GetKindIcon(kind);
            EXPECT_FALSE(icon.isNull());
            EXPECT_EQ(icon.width(), 16);
        }
        EXPECT_TRUE(form.GetKindIcon(TqorTaskDialog::mtCustom).isNull());
    }
    TfrmMessages form;
    // A single picture used for all kinds would pass the checks above, so two kinds are compared
    // here. The comparison goes through QImage, which compares the pixels.
    EXPECT_NE(form.GetKindIcon(TqorTaskDialog::mtWarning).toImage(), form.GetKindIcon(TqorTaskDialog::mtError).toImage());
}

} // namespace
