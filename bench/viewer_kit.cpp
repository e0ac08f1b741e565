// Shows every window of the message kit in turn, so that a reviewer can look
// at them (for example under Xvfb): each kind of message, the task dialog,
// the progress window and the standard buttons with the numeric edit. Esc
// closes the window on screen and moves to the next.

#include "framework/iqormsgdlg.h"
#include "framework/qorbuttons.h"
#include "framework/qormsgdlg.h"
#include "framework/qormsgdlgtlb.h"
#include "framework/tqorbitbtn.h"
#include "framework/tqornumedit.h"
#include "framework/tqorprogressstatus.h"
#include "framework/tqortaskdialog.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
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
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialog->done(mrCancel);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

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
    TqorTaskDialogButtonItem *skip = dialog.Buttons().Add();
    skip->SetCaption(QStringLiteral("Überspringen"));
    skip->SetDefault(true);
    dialog.SetCommonButtons(TqorTaskDialog::TMsgDlgButtons(TqorTaskDialog::mbYes) | TqorTaskDialog::mbNo
                            | TqorTaskDialog::mbCancel);
    dialog.Execute();
}

void ShowProgress()
{
    TQORProgressStatus progress;
    progress.SetCaption(QStringLiteral("Datensicherung"));
    progress.SetCount(2);
    progress.SetText(0, QStringLiteral("Tabelle BEWEGDATEN"));
    progress.SetMax(0, 200);
    progress.SetDefaultText(1, QStringLiteral("Bitte warten..."));
    progress.SetStyle(1, TQORProgressStatusItem::psMarquee);
    progress.SetInfo(QStringLiteral("Esc oder \"Abbrechen\" beendet die Anzeige."));
    progress.SetFooter(QStringLiteral("QOR-Kolvarendaten"));
    progress.Show();
    for (int step = 0; !progress.Cancelled(); ++step) {
        if (step % 200 == 0)
            progress.SetPosition(0, 0);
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
    for (int type = 1; type < ButtonTypeCount; ++type) {
        auto *button = new TQORBitBtn(&window);
        button->SetButtonType(TButtonType(type));
        button->SetDefaultCaption(true);
        grid->addWidget(button, (type - 1) / Columns, (type - 1) % Columns);
    }
    const int row = ButtonTypeCount / Columns + 1;
    grid->addWidget(new QLabel(QStringLiteral("Betrag:"), &window), row, 0);
    auto *amount = new TQORNumEdit(&window);
    amount->SetValue(1234.5);
    grid->addWidget(amount, row, 1, 1, 2);
    window.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("QOR-Kolvarendaten"));
    EscapeMovesOn escape;
    app.installEventFilter(&escape);

    QString password = QStringLiteral("geheim");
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
    };
    for (const auto &show : windows)
        show();
    return 0;
}
