// The task dialog: its standard and caller-defined buttons, their order and
// results, Esc and the close box, titles, icons, the button collection and
// the text Ctrl+C copies.

#include "framework/messages/tmessageform.h"
#include "framework/messages/tqortaskdialog.h"
#include "platform/vcl/exception.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/exceptiontext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace msgtest;
using T = TqorTaskDialog;

// The drive works on the form while Execute is still running. In these tests it ends by closing
// the form with a button, a key or the close box, and the modal result of that comes back as the
// return value.
int Show(TqorTaskDialog &dialog, const std::function<void(TMessageForm *)> &drive)
{
    return RunModal<TMessageForm>([&] { return dialog.Execute(); }, drive);
}

// Buttons are found by their English object name, which does not depend on the German caption.
// Null means that the form has no such button.
QPushButton *Named(TMessageForm *form, const char *name)
{
    return form->findChild<QPushButton *>(QLatin1String(name));
}

TEST(TaskDialogTest, DefaultsShowOkAndCancelWithInformation)
{
    TqorTaskDialog dialog;
    // Text() gives access to the dialog's own list, so assigning to it sets the message. The lines
    // are joined by a line feed in the label, as checked below.
    dialog.Text() = QStringList{QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")};
    const int result = Show(dialog, [](TMessageForm *form) {
        EXPECT_EQ(Str(form->windowTitle()), "Informationen");
        EXPECT_EQ(VisibleButtonCaptions(form), (QStringList{"&OK", "&Abbrechen"}));
        EXPECT_TRUE(Named(form, "OK")->isDefault());
        EXPECT_TRUE(Named(form, "OK")->autoDefault()) << "the default follows the focus";
        EXPECT_NE(form->findChild<QLabel *>(QStringLiteral("Image")), nullptr);
        EXPECT_EQ(Str(form->MessageLabel()->text()), "Zeile 1\nZeile 2");
        SendKey(form, Qt::Key_Return);
    });
    EXPECT_EQ(result, mrOk);
}

TEST(TaskDialogTest, EveryStandardButtonHasItsGermanCaptionAndResult)
{
    // Each dialog here has a single button, and OK and Cancel then show their plain caption
    // without an ampersand. In the tests with several buttons the same two are reported as "&OK"
    // and "&Abbrechen", so the access key depends on the form and not only on ButtonCaption.
    const struct Case
    {
        T::TMsgDlgBtn button;
        const char *name;
        const char *caption;
        int result;
    } cases[] = {
        {T::mbYes, "Yes", "&Ja", mrYes},
        {T::mbNo, "No", "&Nein", mrNo},
        {T::mbOK, "OK", "OK", mrOk},
        {T::mbCancel, "Cancel", "Abbrechen", mrCancel},
        {T::mbAbort, "Abort", "&Abbrechen", mrAbort},
        {T::mbRetry, "Retry", "&Wiederholen", mrRetry},
        {T::mbIgnore, "Ignore", "&Ignorieren", mrIgnore},
        {T::mbAll, "All", "&Alle", 8},
        {T::mbNoToAll, "NoToAll", "&Alle Nein", 9},
        {T::mbYesToAll, "YesToAll", "A&lle Ja", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TqorTaskDialog dialog;
        // Replaces the starting set of OK and Cancel, so the form has only the button under test.
        dialog.SetCommonButtons(c.button);
        EXPECT_EQ(Str(T::ButtonCaption(c.button)), c.caption);
        const int result = Show(dialog, [&](TMessageForm *form) {
            QPushButton *button = Named(form, c.name);
            // Inside the lambda a failed ASSERT leaves only the drive, not the test. It still
            // keeps the null pointer from being used below.
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(Str(button->text()), c.caption);
            button->click();
        });
        EXPECT_EQ(result, c.result);
    }
}

TEST(TaskDialogTest, HelpDoesNotCloseTheForm)
{
    TqorTaskDialog dialog;
    // Wrapping the first value turns it into a button set, so the | adds to a set instead of
    // combining two enumerators.
    dialog.SetCommonButtons(T::TMsgDlgButtons(T::mbOK) | T::mbHelp);
    const int result = Show(dialog, [](TMessageForm *form) {
        EXPECT_EQ(VisibleButtonCaptions(form), (QStringList{"&OK", "&Hilfe"}));
        // Help has no modal result that ends the dialog: the form is still visible after the
        // click, and it takes the OK below to close it.
        Named(form, "Help")->click();
        EXPECT_TRUE(form->isVisible());
        Named(form, "OK")->click();
    });
    EXPECT_EQ(result, mrOk);
}

TEST(TaskDialogTest, CustomItemsComeFirstAndEscGivesCancel)
{
    TqorTaskDialog dialog;
    dialog.SetMainIcon(T::mtConfirmation);
    // The collection keeps the items it hands out; the caller only fills them in and does not
    // delete them.
    TqorTaskDialogButtonItem *first = dialog.Buttons().Add();
    first->SetCaption(QStringLiteral("Trotzdem sichern"));
    // 9 and 10 are also the results of NoToAll and YesToAll. That causes no clash here, because
    // neither button is in this dialog, and the item's number is returned as it was set.
    first->SetModalResult(9);
    TqorTaskDialogButtonItem *second = dialog.Buttons().Add();
    second->SetCaption(QStringLiteral("Überspringen"));
    second->SetModalResult(10);
    dialog.SetCommonButtons(T::TMsgDlgButtons(T::mbYes) | T::mbNo | T::mbCancel);
    const int result = Show(dialog, [](TMessageForm *form) {
        EXPECT_EQ(Str(form->windowTitle()), "Bestätigen");
        // The caller's items stand first, in the order they were added, followed by the standard
        // buttons. Their captions were set without an ampersand, and the form puts one in front.
        EXPECT_EQ(VisibleButtonCaptions(form),
                  (QStringList{"&Trotzdem sichern", "&Überspringen", "&Ja", "&Nein", "&Abbrechen"}));
        SendKey(form, Qt::Key_Escape);
    });
    EXPECT_EQ(result, mrCancel);

    // The same dialog can be run again with its items and buttons unchanged. The object name
    // "Button2" follows the item's number and stays the same although the caption was changed.
    EXPECT_EQ(Show(dialog, [](TMessageForm *form) { form->findChild<QPushButton *>("Button2")->click(); }), 10);
}

TEST(TaskDialogTest, EscPressesCancelElseNoElseOkAndTheCloseBoxGivesCancel)
{
    // The Cancel case is covered by the test before, so these rows start at No. With neither
    // Cancel, No nor OK, Esc does nothing. The close box gives mrCancel even for yes/no, where Esc
    // gives mrNo.
    const struct Case
    {
        const char *name;
        T::TMsgDlgButtons buttons;
        bool closeBox;
        int result; // mrNone: stays open
    } cases[] = {
        {"yes/no, Esc", T::TMsgDlgButtons(T::mbYes) | T::mbNo, false, mrNo},
        {"ok/retry, Esc", T::TMsgDlgButtons(T::mbOK) | T::mbRetry, false, mrOk},
        {"retry/ignore, Esc", T::TMsgDlgButtons(T::mbRetry) | T::mbIgnore, false, mrNone},
        {"yes/no, close box", T::TMsgDlgButtons(T::mbYes) | T::mbNo, true, mrCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TqorTaskDialog dialog;
        dialog.SetCommonButtons(c.buttons);
        const int result = Show(dialog, [&](TMessageForm *form) {
            if (c.closeBox)
                form->close();
            else
                SendKey(form, Qt::Key_Escape);
            EXPECT_EQ(form->isVisible(), c.result == mrNone);
            // Where Esc has left the form open, the first button ends the run. Its result says
            // nothing about Esc, so the comparison below is skipped for that row.
            if (form->isVisible())
                form->Buttons().first()->click();
        });
        if (c.result != mrNone) {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(TaskDialogTest, DefaultButtonIsTheDefaultItemElseTheChosenStandardButton)
{
    TqorTaskDialog dialog;
    dialog.SetCommonButtons(T::TMsgDlgButtons(T::mbYes) | T::mbNo);
    // Yes stands first, so a Return that gives mrNo shows that the chosen button counts and not
    // the position.
    dialog.SetDefaultButton(T::mbNo);
    EXPECT_EQ(Show(dialog, [](TMessageForm *form) { SendKey(form, Qt::Key_Return); }), mrNo);

    TqorTaskDialogButtonItem *item = dialog.Buttons().Add();
    // No is still set as the default button, but a default item takes precedence over it. The item
    // keeps the modal result it got from Add, and for the first item that is mrCustom.
    item->SetDefault(true);
    EXPECT_EQ(Show(dialog, [](TMessageForm *form) { SendKey(form, Qt::Key_Return); }), mrCustom);
}

TEST(TaskDialogTest, TitlesFollowTheKindUnlessACaptionIsSet)
{
    // This name belongs to the whole application and serves as the title of the custom kind. It is
    // cleared at the end so that later tests do not see it.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QOR-Kolvarendaten"));
    // An empty caption counts as not set, so the kind decides the title. A caption replaces the
    // title only: the last row keeps the error icon. The custom kind has no icon.
    const struct Case
    {
        T::TMsgDlgType type;
        const char *caption;
        const char *title;
        bool icon;
    } cases[] = {
        {T::mtWarning, "", "Warnung", true},       {T::mtError, "", "Fehler", true},
        {T::mtInformation, "", "Informationen", true}, {T::mtConfirmation, "", "Bestätigen", true},
        {T::mtCustom, "", "QOR-Kolvarendaten", false}, {T::mtError, "Datensicherung", "Datensicherung", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TqorTaskDialog dialog;
        dialog.SetMainIcon(c.type);
        dialog.SetCaption(QString::fromUtf8(c.caption));
        Show(dialog, [&](TMessageForm *form) {
            EXPECT_EQ(Str(form->windowTitle()), c.title);
            EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("Image")) != nullptr, c.icon);
            form->Buttons().first()->click();
        });
    }
    QGuiApplication::setApplicationDisplayName(QString());
}

TEST(TaskDialogTest, ButtonItemsNumberThemselvesAndRefuseAnEmptyCaption)
{
    TqorTaskDialog dialog;
    TqorTaskDialogButtons &buttons = dialog.Buttons();
    TqorTaskDialogButtonItem *a = buttons.Add();
    TqorTaskDialogButtonItem *b = buttons.Add();
    EXPECT_EQ(Str(a->Caption()), "Button1");
    EXPECT_EQ(Str(b->Caption()), "Button2");
    // Modal results are numbered from 100 in the order of adding, while the captions count from 1,
    // so Button2 gets 101.
    EXPECT_EQ(a->ModalResult(), 100);
    EXPECT_EQ(b->ModalResult(), 101);
    EXPECT_FALSE(a->ElevationRequired());
    EXPECT_EQ(Str(TestEnv::ExceptionText([&] { a->SetCaption(QString()); })), "Titel darf nicht leer sein");
    // The refused caption must not have been stored before the exception: the old one is still
    // there.
    EXPECT_EQ(Str(a->Caption()), "Button1");

    b->SetDefault(true);
    EXPECT_TRUE(b->Default());
    // At most one item is the default, so setting it on a takes it from b.
    a->SetDefault(true);
    EXPECT_TRUE(a->Default());
    EXPECT_FALSE(b->Default());
    // At this point a is the default and not b. Switching it off on b nevertheless clears it for
    // the whole collection, so a loses it as well.
    b->SetDefault(false);
    EXPECT_EQ(buttons.DefaultItem(), nullptr);
    EXPECT_EQ(buttons.Count(), 2);
}

TEST(TaskDialogTest, CtrlCCopiesCaptionMessageAndButtons)
{
    TqorTaskDialog dialog;
    dialog.SetCaption(QStringLiteral("Frage"));
    dialog.Text() = QStringList{QStringLiteral("Weiter?")};
    dialog.SetCommonButtons(T::TMsgDlgButtons(T::mbYes) | T::mbNo);
    // Emptied first, so that text left by something else cannot make the check pass.
    QGuiApplication::clipboard()->clear();
    Show(dialog, [](TMessageForm *form) {
        // Copying must not end the dialog, so the form has to be closed by a button afterwards.
        SendKey(form, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(form->isVisible());
        form->Buttons().first()->click();
    });
    // The copied text has CRLF line ends and rules of 27 dashes around caption, message and
    // buttons. Button captions lose their ampersand and are each followed by three spaces, the
    // last one too, hence the blanks before the line end.
    const QString line = QString(27, QLatin1Char('-')) + QLatin1String("\r\n");
    EXPECT_EQ(Str(QGuiApplication::clipboard()->text()),
              Str(line + "Frage\r\n" + line + "Weiter?\r\n" + line + "Ja   Nein   \r\n" + line));
}

} // namespace
