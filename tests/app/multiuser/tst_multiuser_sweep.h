#pragma once
// The sweep of the fault point: the table of the clerk's actions and the
// fixture that runs one of them once, clean or with the connection failing
// at its N-th exchange with the server.
//
// An action runs from a fresh client database on the suite's server, its
// workstation connected through a relay of its own. It brings the program to
// where the action starts, calls Start, does the action by keys as the clerk
// does, calls End (the failure disarmed, the server back), checks what the
// clerk sees and what is stored, and then does the next action, which must
// work. Whatever does not hold goes into the run's outcome as one line, so
// that the table shows each N's outcome.

#include "app/export/tfrmexport_monat.h"
#include "app/masterdata/tmasterdatadialog.h"
#include "app/report/tfrmerfassungsliste.h"
#include "app/report/tqxfrxreport.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/edits/tdbmemo.h"
#include "framework/forms/qorfiledialogs.h"
#include "framework/messages/dbrefusal.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/framework/db/list/tst_list_fixture.h"
#include "tests/support/clerkinput.h"
#include "tests/support/loopbackrelay.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace Sweep {

using MultiUser::Workstation;

enum class TFault {
    None,
    // The request reaches the server, its answer is lost, the connection
    // is cut.
    AnswerLost,
    // The request is held while the server is killed, then the connection
    // is cut; the server is started again once the action is over.
    ServerKilled,
};

inline const char *FaultName(TFault fault)
{
    switch (fault) {
    case TFault::None:
        return "clean";
    case TFault::AnswerLost:
        return "answer_lost";
    case TFault::ServerKilled:
        return "server_killed";
    }
    return "";
}

const QString Note = QStringLiteral("Krank vom 10.02. bis 12.02.");

// Engine text or SQL in a box the clerk reads.
inline QString NotGerman(const QString &text)
{
    static const QRegularExpression english(
        QStringLiteral("\\b(select|insert|update|delete|from|where|SQL|IBExists|[Ee]rror|[Ff]ailed|[Uu]nable|"
                       "[Cc]onnection|[Nn]etwork|terminate|exception|Token|violation|constraint|unavailable|"
                       "shutdown|[Ss]tatement|[Tt]ransaction)\\b"));
    const QRegularExpressionMatch match = english.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

inline bool KeyRefused(const QString &text)
{
    return text.contains(QStringLiteral("bereits vorhanden"));
}

struct TOutcome
{
    std::int64_t Exchanges = 0;
    // Whether the armed failure happened (a run may use fewer exchanges).
    bool Failed = false;
    // The boxes of the action, and those of what followed it.
    QStringList Boxes;
    QStringList LaterBoxes;
    // What did not hold.
    QStringList Broken;
    // What the run showed besides: kept, stored, ...
    QStringList Notes;

    QString Summary() const
    {
        QStringList parts;
        parts << (Failed ? QStringLiteral("failed there") : QStringLiteral("not reached"));
        parts << QStringLiteral("%1 box(es)%2")
                     .arg(Boxes.size())
                     .arg(Boxes.isEmpty() ? QString() : QStringLiteral(" \"") + Boxes.join(QStringLiteral("\", \"")) + u'"');
        if (!LaterBoxes.isEmpty())
            parts << QStringLiteral("then \"") + LaterBoxes.join(QStringLiteral("\", \"")) + u'"';
        parts << Notes;
        return parts.join(QStringLiteral(", "));
    }
};

class SweepFixture;

struct TAction
{
    const char *Name;
    std::function<void(SweepFixture &)> Run;
    // The entries the action's N are dealt to (N-th to entry (N - 1) mod
    // Slices), so that each entry stays well under a minute.
    int Slices = 1;
    // It prints on the private CUPS queue.
    bool NeedsCups = false;
};

const std::vector<TAction> &Actions();

// A run whose failure is a fault of the program nobody has mended yet:
// the reason, empty for none.
// EndsTheProgram is set when the run would end the test program.
QString KnownFault(const char *action, TFault fault, std::int64_t n, bool *endsTheProgram);

class SweepFixture : public MultiUser::ServerTest
{
public:
    // One run of Action; N is the exchange to fail at, counted from Start.
    TOutcome RunOnce(const TAction &action, TFault fault, std::int64_t n)
    {
        TOutcome outcome;
        FOutcome = &outcome;
        FFault = fault;
        FN = n;
        FStarted = FEnded = false;
        FTold.clear();
        database = NewServerClientDatabase();
        FRelay = std::make_unique<LoopbackRelay>(server->Port());
        if (FRelay->Port() == 0) {
            Broke(QStringLiteral("the relay did not listen"));
        } else {
            messages.Clear();
            try {
                action.Run(*this);
            } catch (const std::exception &e) {
                Broke(QStringLiteral("an error reached the test: ") + QString::fromLocal8Bit(e.what()));
            }
            if (HasFailure() && FFault == TFault::None)
                Broke(QStringLiteral("a check of the run failed"));
            if (HasFatalFailure())
                Broke(QStringLiteral("a step of the run failed"));
            if (!FStarted)
                Broke(QStringLiteral("the action did not start"));
            else if (!FEnded)
                End();
            TakeLaterBoxes();
        }
        FUse.reset();
        FWorkstation.reset();
        messages.Clear();
        FRelay.reset();
        EXPECT_TRUE(ServerBack()) << server->StartError().toStdString();
        FOutcome = nullptr;
        return outcome;
    }

    // The action begins: its exchanges count from here, and the failure is
    // armed at the N-th.
    void Start()
    {
        TakeLaterBoxes();
        messages.Clear();
        FStarted = true;
        FBefore = FRelay->Exchanges();
        if (FFault == TFault::AnswerLost)
            FRelay->LoseAnswerAtExchange(FN);
        else if (FFault == TFault::ServerKilled)
            FRelay->CutAtExchange(FN, [] { server->Kill(); });
    }

    // The action is over: the failure disarmed, the server back, the boxes
    // it showed looked at.
    void End()
    {
        if (FEnded || !FStarted)
            return;
        FEnded = true;
        FOutcome->Exchanges = FRelay->Exchanges() - FBefore;
        FOutcome->Failed = FFault != TFault::None && FRelay->Failed();
        FRelay->Disarm();
        if (!ServerBack())
            Broke(QStringLiteral("the server did not start again: ") + server->StartError());
        for (const auto &message : messages.Messages()) {
            if (FTold.contains(message.Text())) {
                FOutcome->Notes << QStringLiteral("told \"%1\"").arg(message.Text());
                continue;
            }
            FOutcome->Boxes << message.Text();
            if (const QString word = NotGerman(message.Text()); !word.isEmpty())
                Broke(QStringLiteral("not German (\"%1\"): %2").arg(word, message.Text()));
            if (KeyRefused(message.Text()))
                Broke(QStringLiteral("key refused: ") + message.Text());
        }
        if (FFault == TFault::None && !FOutcome->Boxes.isEmpty())
            Broke(QStringLiteral("boxes without a failure: ") + FOutcome->Boxes.join(QStringLiteral(" / ")));
        if (FOutcome->Boxes.size() > 1)
            Broke(QStringLiteral("%1 boxes for one failure").arg(FOutcome->Boxes.size()));
        messages.Clear();
    }

    using ServerTest::Exec;
    static TestServer::Instance &Server() { return *server; }

    void Broke(const QString &what) { FOutcome->Broken << what; }
    void Noted(const QString &what) { FOutcome->Notes << what; }
    // Breaks with What unless Holds.
    void Expect(bool holds, const QString &what)
    {
        if (!holds)
            Broke(what);
    }

    TFault Fault() const { return FFault; }

    // A box the action shows when it works ("Daten erfolgreich
    // Exportiert!"): no failure's box.
    void Tells(const QString &text) { FTold << text; }

    // The workstation through the relay, its main window shown and active.
    void Open()
    {
        FWorkstation = NewWorkstation(QStringLiteral("clerk"), *FRelay);
        FUse.emplace(*FWorkstation);
        TfrmMain &main = FWorkstation->Main();
        main.show();
        main.activateWindow();
        Expect(QTest::qWaitForWindowActive(&main), QStringLiteral("the main window did not become active"));
    }

    Workstation &W() const { return *FWorkstation; }
    TframeBewdat &Frame() const { return FWorkstation->Frame(); }
    TfrmMain &Main() const { return FWorkstation->Main(); }

    static QString Focused()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    QLineEdit *Editor(const char *feldName) const
    {
        return qobject_cast<QLineEdit *>(Frame().Editor(QLatin1String(feldName)));
    }

    // What the hours' editor shows, as typed or as the field formats it.
    bool ShowsHours(const QString &hours) const
    {
        QLineEdit *editor = Editor("ARBEITSSTUNDEN");
        return editor && (editor->text() == hours || editor->text() == hours + u'0');
    }

    // Ctrl+N, the row filled (February, cost centre 100, wage type 1 at
    // 12,50), "7,5" hours typed in their editor.
    void TypeRow() const
    {
        clerk::Key(Qt::Key_N, Qt::ControlModifier, &Main());
        ASSERT_EQ(W().Rows().State(), dsInsert);
        W().F("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
        W().F("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
        W().F("KSTNUMMER")->SetAsString(QStringLiteral("100"));
        W().F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
        W().F("VERGUETUNG")->SetAsFloat(12.5);
        clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [] { return Focused() == QLatin1String("edtARBEITSSTUNDEN"); });
        ASSERT_EQ(Focused(), QStringLiteral("edtARBEITSSTUNDEN"));
        clerk::Type(QStringLiteral("7,5"));
    }

    // A click into the hours, what they show selected and Hours typed.
    void TypeHours(const QString &hours) const
    {
        QLineEdit *editor = Editor("ARBEITSSTUNDEN");
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(editor->hasFocus());
        clerk::Key(Qt::Key_Home);
        clerk::Key(Qt::Key_End, Qt::ShiftModifier);
        clerk::Type(hours);
    }

    // A click into the note, the cursor to its end, Text typed.
    void TypeIntoNote(const QString &text) const
    {
        QTest::mouseClick(Frame().memoInfo->viewport(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(Frame().memoInfo->hasFocus());
        clerk::Key(Qt::Key_End, Qt::ControlModifier);
        clerk::Type(text);
    }

    void Focus(const char *feldName) const
    {
        // A list closed a moment ago hands the activation back late.
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        QWidget *editor = Frame().Editor(QLatin1String(feldName));
        ASSERT_NE(editor, nullptr);
        editor->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor);
    }

    // Key in a dialog the program just opened, to the widget that has its
    // focus: the offscreen platform may not have moved the focus window to
    // it yet.
    static void DialogKey(QWidget *dialog, Qt::Key key)
    {
        dialog->activateWindow();
        // The key goes to the focus widget also when the platform reports
        // no activation.
        static_cast<void>(QTest::qWaitForWindowActive(dialog));
        // The dialog puts the focus into its first control by a queued call
        // as it opens; the key comes after it, as a clerk's does.
        QCoreApplication::processEvents();
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
        QCoreApplication::processEvents();
    }
    static void F10(QWidget *dialog) { DialogKey(dialog, Qt::Key_F10); }

    void CtrlS() const { clerk::Key(Qt::Key_S, Qt::ControlModifier, &Main()); }

    // The personnel number typed over and confirmed with Enter.
    void SwitchTo(const QString &number) const
    {
        QTest::mouseClick(Frame().edtPersonalNr, Qt::LeftButton);
        QCoreApplication::processEvents();
        clerk::Key(Qt::Key_Home);
        clerk::Key(Qt::Key_End, Qt::ShiftModifier);
        clerk::Type(number);
        clerk::Key(Qt::Key_Return);
    }

    bool ShowsEmployee(const QString &number) const
    {
        return Frame().edtPersonalNr->text() == number
               && Frame().edtPersonalName->text() == QStringLiteral("Muster, Max ") + number;
    }

    qint64 Count(const QString &query) const
    {
        try {
            return Value(query);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
            return -1;
        }
    }

    // Drive works the next modal window of kind TWindow the program opens
    // while Act runs; a window of another kind is closed and noted, as is
    // one that Drive leaves open. True when the window opened.
    template <typename TWindow>
    bool WhileOpen(const std::function<void()> &act, const std::function<void(TWindow *)> &drive)
    {
        auto live = std::make_shared<bool>(true);
        auto opened = std::make_shared<bool>(false);
        QTimer::singleShot(0, [this, live, opened, drive] {
            if (!*live)
                return;
            *live = false;
            QWidget *active = QApplication::activeModalWidget();
            QPointer<TWindow> window = qobject_cast<TWindow *>(active);
            if (!window) {
                if (auto *other = qobject_cast<QDialog *>(active)) {
                    Broke(QStringLiteral("another window opened: ") + other->windowTitle());
                    other->done(-1);
                }
                return;
            }
            *opened = true;
            drive(window);
            if (window && window->isVisible()) {
                Broke(QStringLiteral("a window was left open: ") + window->windowTitle());
                static_cast<QDialog *>(window.data())->done(-1);
            }
        });
        act();
        *live = false;
        return *opened;
    }

    // The list of a master-data action, by its action; Drive works it.
    bool WhileListOpen(QAction *action, const std::function<void(TFormQueryDialog *)> &drive)
    {
        return WhileOpen<TFormQueryDialog>([action] { action->trigger(); }, drive);
    }

    static void Escape(TFormQueryDialog *list) { ListTest::Key(list->dsList->DBGrid, Qt::Key_Escape); }

    static bool GoTo(TFormQueryDialog *list, qint64 id)
    {
        TDataSet *rows = list->dsList->DataSource()->DataSet();
        return rows->Active() && rows->Locate(QStringLiteral("ID"), id);
    }

    ScriptedMsgDlg messages;

private:
    // The server killed at an exchange running again and taking a
    // connection: a server program started again on a busy machine may
    // take the port and still not attach, and then it starts anew.
    bool ServerBack() const
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!server->Running() && !(attempt == 0 ? server->Resume() : server->Restart()))
                continue;
            try {
                Value(QStringLiteral("select count(*) from RDB$DATABASE"));
                return true;
            } catch (const std::exception &) {
                // Gone already, it is started by the script next time.
                if (!server->Kill())
                    server->Restart();
            }
        }
        return false;
    }

    void TakeLaterBoxes()
    {
        if (!FEnded)
            return;
        for (const auto &message : messages.Messages()) {
            if (FTold.contains(message.Text()))
                continue;
            FOutcome->LaterBoxes << message.Text();
            if (const QString word = NotGerman(message.Text()); !word.isEmpty())
                Broke(QStringLiteral("not German afterwards (\"%1\"): %2").arg(word, message.Text()));
            if (KeyRefused(message.Text()))
                Broke(QStringLiteral("key refused afterwards: ") + message.Text());
            if (message.Text() == DbRefusalText(TDbRefusal::ConnectionLost))
                Broke(QStringLiteral("the next action with the server back was refused"));
        }
        messages.Clear();
    }

    std::unique_ptr<LoopbackRelay> FRelay;
    std::unique_ptr<Workstation> FWorkstation;
    std::optional<Workstation::TUse> FUse;
    TOutcome *FOutcome = nullptr;
    QStringList FTold;
    TFault FFault = TFault::None;
    std::int64_t FN = 0;
    std::int64_t FBefore = 0;
    bool FStarted = false;
    bool FEnded = false;
};

} // namespace Sweep
