// Shows every window of the user-interface kit in turn, so that a reviewer
// can look at them (for example under Xvfb): each kind of message, the task
// dialog, the progress window, the standard buttons with the numeric edit, a
// base dialog with styled labels and extended edits, the calendar,
// calculator and number pad, the message list, a short message, and the
// program information with its details. Esc
// closes the window on screen and moves to the next.

#include "framework/messages/iqormsgdlg.h"
#include "framework/buttons/qorbuttons.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/messages/qormsgdlgtlb.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/edits/tqornumedit.h"
#include "framework/messages/tqorprogressstatus.h"
#include "framework/messages/tqortaskdialog.h"
#include "framework/core/qorfolders.h"
#include "framework/notify/qorshortmessagetlb.h"
#include "framework/forms/tbasisdialogpnl.h"
#include "framework/notify/tdmqorshortmessage.h"
#include "framework/edits/teditex.h"
#include "framework/edits/tfrmkalender.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "framework/edits/tfrmrechner.h"
#include "framework/edits/tfrmziffern.h"
#include "framework/messages/tmessagelist.h"
#include "framework/forms/tqorlabel.h"
#include "framework/info/tfrmproginfodetail.h"
#include "framework/info/tqorprogramminfo.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/win/utf8locale.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QThread>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Esc ends any dialog on screen with Cancel, also those that would insist on
// an answer; the progress window handles Esc itself ("Abbrechen").
class EscapeMovesOn : public QObject
{
public:
    // Installed on the application in main, so it sees an event before the widget it is meant for.
    // Only an Esc key press with a modal QDialog on screen is swallowed. Other events, and Esc
    // while there is no modal widget or it is not a QDialog, take the normal path, which is how a
    // window with its own Esc handling still gets the key.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                // Calling done directly makes exec return mrCancel, where QDialog's own reject
                // would return QDialog::Rejected.
                dialog->done(mrCancel);
                // Returning true stops the key here, so the dialog just ended does not handle the
                // same Esc a second time.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Builds a new dialog from the factory for each call, lets the caller fill it in, then runs it.
// The reference handed to configure is valid only until this function returns, because the
// unique_ptr then frees the dialog; a callback must not keep it. What Execute returns is dropped.
void ShowMessage(const std::function<void(IQORMsgDlg &)> &configure)
{
    std::unique_ptr<IQORMsgDlg> dlg = MsgDlgFactory();
    configure(*dlg);
    dlg->Execute();
}

void ShowTaskDialog()
{
    TqorTaskDialog dialog;
    dialog.SetMainIcon(TqorTaskDialog::mtConfirmation);
    dialog.SetCaption(QStringLiteral("Datensicherung"));
    dialog.Text() = QStringList{QStringLiteral("Die Datenbank kann nicht gesichert werden."),
                                QStringLiteral("Wie möchten Sie fortfahren?")};
    dialog.Buttons().Add()->SetCaption(QStringLiteral("Trotzdem sichern"));
    // The pointer is kept only because this button needs two settings; the one before it needs
    // just a caption and is set in a single chain.
    TqorTaskDialogButtonItem *skip = dialog.Buttons().Add();
    skip->SetCaption(QStringLiteral("Überspringen"));
    skip->SetDefault(true);
    // The first flag is converted to the set type so that each | combines sets instead of two bare
    // enumerators.
    dialog.SetCommonButtons(TqorTaskDialog::TMsgDlgButtons(TqorTaskDialog::mbYes) | TqorTaskDialog::mbNo
                            | TqorTaskDialog::mbCancel);
    dialog.Execute();
}

// Runs two items side by side: item 0 counts up to a known maximum, item 1 is a marquee that is
// never stepped. The window is driven by the loop below and not by exec, and the loop ends only
// when Cancelled() reports true.
void ShowProgress()
{
    TQORProgressStatus progress;
    progress.SetCaption(QStringLiteral("Datensicherung"));
    // The count comes before the calls below, which address the items by index 0 and 1.
    progress.SetCount(2);
    progress.SetText(0, QStringLiteral("Tabelle BEWEGDATEN"));
    // This maximum must match the 200 used twice in the loop, or the bar would restart before or
    // after it is full.
    progress.SetMax(0, 200);
    progress.SetDefaultText(1, QStringLiteral("Bitte warten..."));
    progress.SetStyle(1, TQORProgressStatusItem::psMarquee);
    progress.SetInfo(QStringLiteral("Esc oder \"Abbrechen\" beendet die Anzeige."));
    progress.SetFooter(QStringLiteral("QOR-Kolvarendaten"));
    progress.Show();
    for (int step = 0; !progress.Cancelled(); ++step) {
        // Puts the bar back to the start at steps 0, 200, 400 and so on. With the 20 ms pause, one
        // pass takes at least 4 seconds.
        if (step % 200 == 0)
            progress.SetPosition(0, 0);
        // Changes the state once per pass and cycles through three values: steps 0 to 199 give 0,
        // 200 to 399 give 1, 400 to 599 give 2, and step 600 gives 0 again.
        progress.SetState(0, quint8(step / 200 % 3));
        progress.StepIt(0);
        QThread::msleep(20);
    }
    progress.Hide();
}

void ShowButtons()
{
    QDialog window;
    window.setWindowTitle(QStringLiteral("Standardschaltflächen und Zahlenfeld"));
    auto *grid = new QGridLayout(&window);
    constexpr int Columns = 6;
    // Type 0 is left out, so the cell is worked out from type - 1: type 1 lands in row 0, column
    // 0, type 6 in row 0, column 5, and type 7 in row 1, column 0.
    for (int type = 1; type < ButtonTypeCount; ++type) {
        auto *button = new TQORBitBtn(&window);
        button->SetButtonType(TButtonType(type));
        button->SetDefaultCaption(true);
        grid->addWidget(button, (type - 1) / Columns, (type - 1) % Columns);
    }
    // Always lies below the last button, whose row is (ButtonTypeCount - 2) / Columns. With a
    // count of 14, for example, the last button, type 13, is in row 2 and this gives row 3.
    const int row = ButtonTypeCount / Columns + 1;
    grid->addWidget(new QLabel(QStringLiteral("Betrag:"), &window), row, 0);
    auto *amount = new TQORNumEdit(&window);
    amount->SetValue(1234.5);
    grid->addWidget(amount, row, 1, 1, 2);
    window.exec();
}

// A base dialog: Enter moves from field to field, F10 takes over, Esc
// cancels; each extended edit opens its pop-up with its button.
void ShowBaseDialog()
{
    TBasisDialogPnl dialog;
    dialog.setWindowTitle(QStringLiteral("Basisdialog"));
    // Created without a parent; addLayout below hands it over to the dialog's client layout. The
    // labels and edits have the dialog as parent from the start.
    auto *fields = new QGridLayout;
    // One entry per line of the dialog, with a different drop-down kind in each. The texts are
    // narrow literals, hence the fromUtf8 when they are used.
    const struct {
        const char *Caption;
        TDropDownTyp Kind;
        const char *Text;
    } rows[] = {
        {"Eintrittsdatum:", ddKalender, "01.03.2026"},
        {"Stundenlohn:", ddRechner, "14,25"},
        {"Personalnummer:", ddZahlen, "1001"},
        {"E-Mail:", ddEMail, "lohnbuero@example.de"},
        {"Internet:", ddWebSite, "www.example.de"},
        {"Bemerkung:", ddOhne, ""},
    };
    int row = 0;
    for (const auto &r : rows) {
        auto *label = new TQORLabel(&dialog);
        label->setText(QString::fromUtf8(r.Caption));
        label->SetGroupIndex(1);
        auto *edit = new TEditEx(&dialog);
        edit->SetDropDownTyp(r.Kind);
        edit->setText(QString::fromUtf8(r.Text));
        label->setBuddy(edit);
        fields->addWidget(label, row, 0);
        fields->addWidget(edit, row, 1);
        ++row;
    }
    // After the loop, row is one past the last field, so this label goes underneath and spans both
    // columns.
    auto *framed = new TQORLabel(&dialog);
    framed->SetBorderStyle(bsSingle);
    framed->setText(QStringLiteral("Enter springt zum nächsten Feld, F10 übernimmt, Esc bricht ab."));
    fields->addWidget(framed, row, 0, 1, 2);
    dialog.ClientLayout()->addLayout(fields);
    dialog.exec();
}

void ShowPopups()
{
    QDialog owner;
    owner.setWindowTitle(QStringLiteral("Eingabehilfen"));
    auto *layout = new QGridLayout(&owner);
    auto *date = new QLineEdit(QStringLiteral("16.12.2026"), &owner);
    auto *amount = new QLineEdit(QStringLiteral("1234,5"), &owner);
    auto *number = new QLineEdit(QStringLiteral("42"), &owner);
    layout->addWidget(date, 0, 0);
    layout->addWidget(amount, 1, 0);
    layout->addWidget(number, 2, 0);
    // Shown with show and not exec, because exec would block here and the pop-ups could not be
    // opened from the code below.
    owner.show();
    // Each pop-up frees itself when it closes; wait for that before the next.
    const std::function<QWidget *()> popups[] = {
        [&] { return static_cast<QWidget *>(ShowKalender(&owner, date)); },
        [&] { return static_cast<QWidget *>(ShowRechner(&owner, amount)); },
        [&] { return static_cast<QWidget *>(ShowZiffern(&owner, number)); },
    };
    for (const auto &open : popups) {
        // The QPointer becomes null when the pop-up is destroyed, which is what ends the wait; a
        // plain pointer would be left dangling and never turn null. If no pop-up is returned, the
        // wait is skipped.
        QPointer<QWidget> popup = open();
        while (popup)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void ShowMessageList()
{
    // Declared before the window that receives its address, so it is destroyed after it.
    TMessageList list;
    list.AddError(QStringLiteral("Die Betriebsnummer des Mandanten fehlt."), 17);
    list.AddMessage(TqorTaskDialog::mtWarning, QStringLiteral("Der Mitarbeiter 1001 hat keine Lohnart."));
    list.AddInfo(QStringLiteral("Es wurden 12 Bewegungsdaten übernommen."));
    TfrmMessagesPrn window;
    window.SetHeader(QStringLiteral("Beim Import wurden folgende Meldungen erzeugt:"));
    window.SetFooter(QStringLiteral("Möchten Sie den Import trotzdem fortsetzen?"));
    window.AskMessages(&list);
}

void ShowShortMessage()
{
    // The module has to exist before ShortMessage is used, and it is freed only once the alert is
    // gone.
    CreateShortMessageModule();
    QPointer<QWidget> alert = ShortMessage->ShowText(QStringLiteral("QOR-Kolvarendaten"),
                                                     QStringLiteral("Die Datensicherung wurde erfolgreich erstellt."),
                                                     QStringLiteral("BTNINFORMATION"), 0, true);
    // Sleeps until events arrive, handles them and checks again, since ShowText returns while the
    // alert may still be on screen.
    while (alert)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    FreeShortMessageModule();
}

void ShowProgrammInfo()
{
    TQORProgrammInfo info;
    info.Vertrieb().Bezeichnung = QStringLiteral("QOR-Software GmbH");
    info.Vertrieb().Strasse = QStringLiteral("Musterstraße 1");
    info.Vertrieb().Ort = QStringLiteral("12345 Musterstadt");
    info.Vertrieb().Hotline = QStringLiteral("+49 123 456789-0");
    info.Vertrieb().Email = QStringLiteral("support@example.de");
    info.Vertrieb().Webseite = QStringLiteral("https://www.example.de");
    info.ZeigeRechtshinweis = true;
    info.Execute();
}

void ShowProgInfoDetail()
{
    // Without a connection the database tab shows where the database is.
    TIBDatabase archive;
    archive.SetDatabaseName(QStringLiteral("/srv/daten/KVR_ARCHIV.FB3"));
    // The detail window gets only the addresses of this list and of the archive database. Both are
    // declared before it and so outlive it.
    const QStringList rows{QStringLiteral("Vorlagen=/srv/daten/Vorlagen")};
    TfrmProgInfoDetail detail;
    detail.ArchivDB = &archive;
    detail.SetExtraRows(&rows);
    detail.ShowDetails();
}

} // namespace

int main(int argc, char **argv)
{
    UseUtf8Locale();
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QOR-Kolvarendaten"));
    QApplication::setApplicationName(QStringLiteral("QOR-Kolvarendaten"));
    QApplication::setApplicationVersion(QStringLiteral("4.0.0"));
    FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");
    // Declared after app, so it is destroyed first, while the application object still exists.
    EscapeMovesOn escape;
    app.installEventFilter(&escape);

    // Lives in main because the input dialog's lambda captures it by reference and runs later, in
    // the loop at the end.
    QString password = QStringLiteral("geheim");
    // The order here is the order on screen. Functions without parameters stand in the list
    // directly; lambdas wrap the calls that need arguments.
    const std::vector<std::function<void()>> windows = {
        [] { InfoDlg(QStringLiteral("Daten erfolgreich Exportiert!")); },
        [] { WarningDlg(QStringLiteral("Betriebsnummer ist falsch!")); },
        [] { ErrorDlg(QStringLiteral("Der Datensatz ist gesperrt.")); },
        [] {
            ErrorDlgDetails(QStringLiteral("Es ist ein Fehler aufgetreten."),
                            QStringLiteral("violation of FOREIGN KEY constraint \"FK_BEWEGDATEN_PERSONAL\"\r\n"
                                           "on table \"BEWEGDATEN\""));
        },
        [] {
            // Goes through ShowMessage because it sets caption, details, icon and verification
            // text together on one dialog.
            ShowMessage([](IQORMsgDlg &dlg) {
                dlg.SetCaption(QStringLiteral("Fehler"));
                dlg.SetText(QStringLiteral("Es ist ein Fehler aufgetreten."));
                dlg.SetDetails(QStringLiteral("lock conflict on no wait transaction"));
                dlg.SetIcon(IQORMsgDlg::miError);
                dlg.SetVerificationText(QStringLiteral("Nicht mehr anzeigen"));
            });
        },
        [] { ConfirmDlg(QStringLiteral("Wollen Sie die Datei importieren?"), true); },
        [] { YesNoDlg(QStringLiteral("Wollen Sie den Datensatz löschen?")); },
        [] { NoYesDlg(QStringLiteral("Wollen Sie das Programm beenden?")); },
        [] {
            // The button captions travel in one string, each in quotes and separated by a
            // semicolon: here "Monat der Datei" and "Aktueller Monat".
            ButtonDlg(QStringLiteral("Abrechnungsmonat"), QStringLiteral("Welchen Abrechnungsmonat verwenden?"), 0, false,
                      QStringLiteral("\"Monat der Datei\";\"Aktueller Monat\""), QString());
        },
        [] {
            ButtonDlg(QStringLiteral("Information"),
                      QStringLiteral("Falls Sie diesen Vorgang abbrechen möchten, klicken Sie bitte auf \"Abbrechen\"."),
                      15, true, QString(), QStringLiteral("Computer wird heruntergefahren"));
        },
        [&password] {
            InputDlg(QStringLiteral("Passwort für Datensicherung"), QStringLiteral("Passwort eingeben"), password, 5,
                     QLatin1Char('*'), 250, 0, 0);
        },
        [] {
            ShowMessage([](IQORMsgDlg &dlg) {
                dlg.SetInputKind(IQORMsgDlg::ikDBShutDown);
                dlg.SetCaption(QStringLiteral("Datenbank"));
                dlg.SetInstruction(QStringLiteral("Die Datenbank ist heruntergefahren."));
                dlg.SetText(QStringLiteral("Bitte warten Sie, bis die Datensicherung beendet ist."));
            });
        },
        ShowTaskDialog,
        ShowProgress,
        ShowButtons,
        ShowBaseDialog,
        ShowPopups,
        ShowMessageList,
        ShowShortMessage,
        ShowProgrammInfo,
        ShowProgInfoDetail,
    };
    // Each call returns only when its window is finished, so one follows the other. There is no
    // app.exec(): the windows run their own event loops or are pumped by the functions above.
    for (const auto &show : windows)
        show();
    return 0;
}
