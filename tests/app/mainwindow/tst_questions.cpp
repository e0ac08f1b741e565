// Every question of the program in its real window: each button carries an
// access letter, no letter stands twice in the window, and Alt with a
// button's letter presses that button.

#include "app/mainwindow/tfrmmain.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/backupdialogs/qortaskdlg.h"
#include "framework/messages/iqormsgdlg.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/tmessagelist.h"
#include "framework/messages/tqortaskdialog.h"
#include "framework/messages/tqortaskdialogbuttonitem.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"
#include "tests/framework/messages/tst_msg_helpers.h"

#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using msgtest::DriveNextModal;

// The letter a caption marks with "&", null when it marks none; Count tells
// how many it marks ("&&" is a plain ampersand).
QChar MarkedLetter(const QString &caption, int &count)
{
    // Stays null when nothing is marked, which the test takes as nothing to press.
    QChar letter;
    count = 0;
    // Stops one before the end, so a lone "&" as the last character marks nothing. In "A&&B &C"
    // the pair at 1 and 2 is skipped and the "&" at 5 marks C, giving a count of 1.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            // Steps over the second ampersand, which would otherwise be read as a mark for the
            // character behind it.
            ++i;
            continue;
        }
        // Keeps the first marked letter and merely counts further ones. Upper case makes "&a" and
        // "&A" the same letter and matches the key codes used for pressing.
        if (count++ == 0)
            letter = caption.at(i + 1).toUpper();
    }
    return letter;
}

// The buttons that answer the question: shown push and command-link
// buttons, without the details toggle.
QList<QPushButton *> AnswerButtons(QWidget *window)
{
    QList<QPushButton *> buttons;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        // isVisibleTo leaves out buttons the window hides for this question; the details toggle is
        // recognised by being checkable.
        if (button->isVisibleTo(window) && !button->isCheckable())
            buttons << button;
    }
    return buttons;
}

// A backup question as the backup dialog puts it: the standard buttons and
// its own ones.
int AskTask(TqorTaskDialog::TMsgDlgButtons common, const QStringList &own)
{
    TqorTaskDialog dialog(nullptr);
    dialog.SetMainIcon(TqorTaskDialog::mtConfirmation);
    dialog.SetCommonButtons(common);
    dialog.Text() << QStringLiteral("Die Datei besteht bereits.");
    // Own buttons are numbered from 100 in the order given, so four captions return 100 to 103.
    int result = 100;
    for (const QString &caption : own) {
        TqorTaskDialogButtonItem *item = dialog.Buttons().Add();
        item->SetCaption(caption);
        item->SetModalResult(result++);
    }
    // Blocks until the window is closed; the caller must have arranged for that before.
    return ExecuteTaskDlg(dialog);
}

// The base class supplies main, through which the two import questions are asked.
class QuestionsTest : public MasterDataTest
{
};

} // namespace

// Opens each question once per answer button, because a press usually ends it. Each opening checks
// the letters of all buttons and then presses one of them.
TEST_F(QuestionsTest, EveryButtonHasItsOwnLetterAndAltWithItPressesIt)
{
    const struct
    {
        const char *name;
        // Opens the window and returns only when it is closed. The answer is dropped, as the test
        // watches the clicks.
        std::function<void()> ask;
    } questions[] = {
        {"unsaved rows",
         [] {
             ConfirmDlg(QStringLiteral("Datensätze wurden noch nicht gespeichert. Sollen diese jetzt gespeichert "
                                       "werden?"),
                        false);
         }},
        {"delete a row", [] { ConfirmDlg(QStringLiteral("Möchten Sie diesen Datensatz wirklich löschen?"), false); }},
        {"delete all", [] { ConfirmDlg(QStringLiteral("Wirklich alles löschen?"), false); }},
        {"delete in a grid", [] { YesNoDlg(QStringLiteral("Datensatz löschen?")); }},
        {"restore after a failed check",
         [] {
             NoYesDlg(QStringLiteral("Während der Überprüfung ist ein Fehler aufgetreten, soll die Rücksicherung "
                                     "dennoch durchgeführt werden?"));
         }},
        {"backup password",
         [] {
             QString password;
             InputDlg(QStringLiteral("Passwort für Datensicherung"), QStringLiteral("Passwort eingeben"), password, 0,
                      QLatin1Char('*'), 250, IQORMsgDlg::miNone, 0);
         }},
        {"database version",
         [] {
             QString text;
             InputDlg(QStringLiteral("Datenbankversion setzen"), QStringLiteral("DB-Version"), text, 0, QChar(), 0, 0,
                      0);
         }},
        {"shutdown after a backup",
         [] {
             ButtonDlg(QStringLiteral("Information"),
                       QStringLiteral("Falls Sie diesen Vorgang abbrechen möchten, klicken Sie bitte auf "
                                      "\"Abbrechen\"."),
                       15, true, QString(), QStringLiteral("Computer wird heruntergefahren"));
         }},
        {"backup file exists",
         [] {
             AskTask(TqorTaskDialog::mbCancel, {QStringLiteral("Ersetzen"), QStringLiteral("Überspringen"),
                                                QStringLiteral("Immer ersetzen"), QStringLiteral("Immer überspringen")});
         }},
        {"last backup file exists", [] { AskTask(TqorTaskDialog::mbCancel, {QStringLiteral("Ersetzen")}); }},
        {"backup goes on after an error",
         [] { AskTask(TqorTaskDialog::mbCancel, {QStringLiteral("Fortsetzen"), QStringLiteral("Immer fortsetzen")}); }},
        {"backup delivery", [] { AskTask(TqorTaskDialog::mbCancel, {QStringLiteral("Fortfahren")}); }},
        {"database refresh failed",
         [] {
             std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
             dlg->SetText(QStringLiteral("Die Aktualisierung ist fehlgeschlagen."));
             dlg->SetIcon(IQORMsgDlg::miError);
             dlg->SetCommonButtons(IQORMsgDlg::cbOK);
             dlg->CustomButtons() << QStringLiteral("Ignorieren");
             dlg->Execute();
         }},
        {"import tasks",
         [this] {
             TMessageList tasks;
             tasks.AddInfo(QStringLiteral("3 Mitarbeiter werden angelegt."));
             tasks.AddInfo(QStringLiteral("12 Bewegungsdaten werden angelegt."));
             main->AskImportTasks(tasks);
         }},
        {"import month",
         [this] {
             main->tdImportAbrMonat({QStringLiteral("Abrechnungsmonat aus Importdatei verwenden\\nAbrechnungsmonat: "
                                                    "März 2024"),
                                     QStringLiteral("Aktuellen Abrechnungsmonat verwenden\\nAbrechnungsmonat: "
                                                    "Februar 2024")});
         }},
    };
    // Lives through the whole loop, so the questions open their real windows.
    const msgtest::RealMessages real;
    for (const auto &question : questions) {
        SCOPED_TRACE(question.name);
        int count = 0;
        // The number of buttons is known only once the window has been seen, so the first pass
        // always runs. With three buttons the passes are 0, 1 and 2; if no window appears, count
        // stays 0 and the loop ends after one.
        for (int press = 0; press == 0 || press < count; ++press) {
            SCOPED_TRACE(press);
            QString pressed;
            QString expected;
            bool driven = false;
            // Arranged before the question is asked, since ask() does not return while the window
            // is open.
            DriveNextModal<QDialog>(
                [&](QDialog *box) {
                    const QList<QPushButton *> buttons = AnswerButtons(box);
                    count = int(buttons.size());
                    QSet<QChar> letters;
                    for (QPushButton *button : buttons) {
                        SCOPED_TRACE(button->text().toStdString());
                        int marks = 0;
                        const QChar letter = MarkedLetter(button->text(), marks);
                        EXPECT_EQ(marks, 1) << "one access letter";
                        EXPECT_FALSE(letters.contains(letter)) << "a letter of its own";
                        letters.insert(letter);
                        // Notes the text at the moment of the click, while the button surely
                        // exists. The strings belong to this pass, and the window is closed before
                        // they go.
                        QObject::connect(button, &QPushButton::clicked, [&pressed, button] { pressed = button->text(); });
                    }
                    // Null if the window has fewer buttons than this pass expects, in which case
                    // nothing is pressed.
                    QPushButton *target = press < count ? buttons.at(press) : nullptr;
                    // A printed list or a button still locked by a countdown
                    // does not end the question; its letter is checked above.
                    int marks = 0;
                    const QChar letter = target ? MarkedLetter(target->text(), marks) : QChar();
                    if (!letter.isNull() && target->isEnabled() && target->objectName() != u"btnPrint") {
                        expected = target->text();
                        // Sent to the native window like a key from the display, so the window's
                        // own shortcut handling has to find the button. For the letters A to Z the
                        // character code equals the Qt key code.
                        QTest::keyClick(box->windowHandle(), Qt::Key(letter.unicode()), Qt::AltModifier);
                        QCoreApplication::processEvents();
                        // A wrong button, or none, leaves another text here; the caption tells
                        // which one answered.
                        EXPECT_EQ(pressed, expected) << "Alt+" << QString(letter).toStdString() << " presses it";
                    }
                    // A press that did not end the question, or no press at all, leaves the window
                    // open, and ask() would never return.
                    if (box->isVisible())
                        box->done(mrCancel);
                },
                &driven);
            question.ask();
            // Without this a question that never showed a window would pass unnoticed, as all
            // other checks run inside it.
            EXPECT_TRUE(driven);
        }
    }
}
