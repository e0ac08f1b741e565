// The server goes while the clerk saves a new row and a first note, comes
// back, and goes again while the next save connects anew. Throughout, the
// row and the note stay on show as typed, in the editors, the grid's row and
// the memo, and he types on into both; a switch of employee and closing the
// window keep the work (or ask, as for any work not saved). Once the server
// is back for good, the next save stores row and note once, as he typed
// them last.

#include "app/capture/tcapturegrid.h"
#include "framework/edits/tdbmemo.h"
#include "framework/messages/dbrefusal.h"
#include "framework/core/qormodalresult.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/clerkinput.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <optional>

namespace {

using MultiUser::Workstation;

const QString Note = QStringLiteral("Krank vom 10.02. bis 12.02.");
const QString NoteTypedOn = QStringLiteral(" und 13.02.");

class OfficeSecondFailureTest : public MultiUser::ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        workstation = NewWorkstation(QStringLiteral("clerk"));
        use.emplace(*workstation);
        TfrmMain &main = workstation->Main();
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
    }

    void TearDown() override
    {
        use.reset();
        workstation.reset();
        // A test that stopped half-way leaves the suite's server as it
        // found it.
        if (!server->Running()) {
            EXPECT_TRUE(server->Restart()) << server->StartError().toStdString();
        }
        ServerTest::TearDown();
    }

    TframeBewdat &Frame() const { return workstation->Frame(); }
    QLineEdit *HoursEditor() const
    {
        return qobject_cast<QLineEdit *>(Frame().Editor(QStringLiteral("ARBEITSSTUNDEN")));
    }

    static QString Focused()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Ctrl+N, the row filled (February, cost centre 100, wage type 1 at
    // 12,50), "7,5" hours typed; then a click into the note and its text
    // typed.
    void TypeRowAndNote() const
    {
        clerk::Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(workstation->Rows().State(), dsInsert);
        workstation->F("ANFANGSDATUM")->SetAsVariant(QDate(2014, 2, 1));
        workstation->F("ENDDATUM")->SetAsVariant(QDate(2014, 2, 28));
        workstation->F("KSTNUMMER")->SetAsString(QStringLiteral("100"));
        workstation->F("LOHNARTNUMMER")->SetAsString(PadLeft(QStringLiteral("1"), 10));
        workstation->F("VERGUETUNG")->SetAsFloat(12.5);
        clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [] { return Focused() == QLatin1String("edtARBEITSSTUNDEN"); });
        ASSERT_EQ(Focused(), QStringLiteral("edtARBEITSSTUNDEN"));
        clerk::Type(QStringLiteral("7,5"));
        TypeIntoNote(Note);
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

    // A click into the hours, what they show selected (Home, Shift+End)
    // and Hours typed over it.
    void TypeHours(const QString &hours) const
    {
        QTest::mouseClick(HoursEditor(), Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(HoursEditor()->hasFocus());
        clerk::Key(Qt::Key_Home);
        clerk::Key(Qt::Key_End, Qt::ShiftModifier);
        clerk::Type(hours);
    }

    // What the clerk sees: the new row with Hours in the grid's row and in
    // the editor, both open for typing, and Note in the memo.
    void Shows(const QString &hours, const QString &note) const
    {
        TframeBewdat &frame = Frame();
        ASSERT_TRUE(workstation->Rows().Active());
        EXPECT_EQ(workstation->Rows().State(), dsInsert);
        const TDataSetTableModel *model = frame.cxGridBewDatModel;
        ASSERT_GE(model->CurrentRow(), 0);
        const int column = model->FieldColumn(workstation->F("ARBEITSSTUNDEN"));
        ASSERT_GE(column, 0);
        EXPECT_EQ(model->data(model->index(model->CurrentRow(), column)).toString(), hours + QStringLiteral("0"));
        EXPECT_EQ(model->rowCount(), 1);
        QLineEdit *editor = HoursEditor();
        // As typed, or as the field formats it.
        EXPECT_TRUE(editor->text() == hours || editor->text() == hours + QStringLiteral("0"))
            << editor->text().toStdString();
        EXPECT_TRUE(editor->isEnabled() && !editor->isReadOnly());
        EXPECT_TRUE(frame.panelEingabe->isEnabled());
        EXPECT_EQ(frame.memoInfo->toPlainText(), note);
        EXPECT_TRUE(frame.memoInfo->isEnabled() && !frame.memoInfo->isReadOnly());
        EXPECT_EQ(frame.edtPersonalNr->text(), QStringLiteral("1001"));
    }

    // Each message since the last look is the German text of a lost
    // connection; at least one was shown.
    void ToldLost()
    {
        EXPECT_FALSE(messages.Messages().empty());
        for (const auto &message : messages.Messages())
            EXPECT_EQ(message.Text(), DbRefusalText(TDbRefusal::ConnectionLost)) << message.Details().toStdString();
        messages.Clear();
    }

    void NoMessages()
    {
        for (const auto &message : messages.Messages())
            ADD_FAILURE() << message.Text().toStdString() << " | " << message.Details().toStdString();
        messages.Clear();
    }

    // The row with Hours and the note with Note stored, each once, and
    // nothing else.
    void StoredOnce(const QString &hours, const QString &note) const
    {
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT where PERSONALNUMMER = 101 and "
                                       "ARBEITSSTUNDEN = %1 and VERGUETUNG = 12.5")
                            .arg(QString(hours).replace(QLatin1Char(','), QLatin1Char('.')))),
                  1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN")), 1);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BENACHRICHTIGUNGEN where PERSONALID = 101 and "
                                       "ABRECHNUNGSMONATID = 72 and NACHRICHT = '%1'")
                            .arg(note)),
                  1);
    }

    // Where the server goes again while the save connects anew.
    struct TSecondFailure
    {
        const char *name;
        std::function<void(OfficeSecondFailureTest &)> arm;
    };
    static std::vector<TSecondFailure> SecondFailures()
    {
        return {
            {"as the new connection starts",
             [](OfficeSecondFailureTest &test) {
                 MultiUser::KillServerAt(*server, test.workstation->Module()->dbMandant->AfterConnect);
             }},
            {"as the rows are read anew",
             [](OfficeSecondFailureTest &test) {
                 MultiUser::KillServerAt(*server, test.workstation->Rows().BeforeOpen);
             }},
            {"at the commit of the rows read anew",
             [](OfficeSecondFailureTest &test) {
                 auto connection = std::make_shared<QMetaObject::Connection>();
                 *connection = QObject::connect(test.workstation->Module()->ibtrWrite, &TIBTransaction::Committing,
                                                [connection] {
                                                    QObject::disconnect(*connection);
                                                    ASSERT_TRUE(server->Kill());
                                                });
             }},
        };
    }

    // Row and note typed; the server goes at Ctrl+S, comes back, and goes
    // again as Failure says at the next Ctrl+S.
    void SaveFailingTwice(const TSecondFailure &failure)
    {
        ASSERT_NO_FATAL_FAILURE(TypeRowAndNote());
        ASSERT_TRUE(server->Kill());
        clerk::Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(messages.Messages().size(), 1u);
        ToldLost();

        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        failure.arm(*this);
        clerk::Key(Qt::Key_S, Qt::ControlModifier);
        ToldLost();
    }

    std::unique_ptr<Workstation> workstation;
    std::optional<Workstation::TUse> use;
    ScriptedMsgDlg messages;
};

TEST_F(OfficeSecondFailureTest, RowAndNoteStayOnShowAndEditableAndAreStoredOnceAsTypedLast)
{
    for (const TSecondFailure &failure : SecondFailures()) {
        SCOPED_TRACE(failure.name);
        Exec({QStringLiteral("delete from KVR_BEWDAT"), QStringLiteral("delete from KVR_BENACHRICHTIGUNGEN")});
        ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
        ASSERT_NO_FATAL_FAILURE(SaveFailingTwice(failure));
        ASSERT_NO_FATAL_FAILURE(Shows(QStringLiteral("7,5"), Note));

        // He types on into both while the server is away.
        ASSERT_NO_FATAL_FAILURE(TypeHours(QStringLiteral("9,5")));
        ASSERT_NO_FATAL_FAILURE(TypeIntoNote(NoteTypedOn));
        ASSERT_NO_FATAL_FAILURE(Shows(QStringLiteral("9,5"), Note + NoteTypedOn));
        NoMessages();

        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        clerk::Key(Qt::Key_S, Qt::ControlModifier);
        NoMessages();
        EXPECT_EQ(workstation->Rows().State(), dsBrowse);
        EXPECT_EQ(Frame().ibdsMemo->State(), dsBrowse);
        StoredOnce(QStringLiteral("9,5"), Note + NoteTypedOn);
        EXPECT_EQ(Frame().cxGridBewDatModel->rowCount(), 1);
        EXPECT_EQ(Frame().memoInfo->toPlainText(), Note + NoteTypedOn);
    }
}

TEST_F(OfficeSecondFailureTest, ASwitchOfEmployeeOrClosingTheWindowKeepsTheWorkOrAsks)
{
    const QString question = QStringLiteral("Daten wurden nicht gespeichert. Möchten Sie die Daten speichern?");
    const QString closing =
        QStringLiteral("Datensätze wurden noch nicht gespeichert. Sollen diese jetzt gespeichert werden?");
    TframeBewdat &frame = Frame();
    TfrmMain &main = workstation->Main();
    // The number typed over and confirmed with Enter.
    const auto switchTo1002 = [&] {
        QTest::mouseClick(frame.edtPersonalNr, Qt::LeftButton);
        QCoreApplication::processEvents();
        clerk::Key(Qt::Key_Home);
        clerk::Key(Qt::Key_End, Qt::ShiftModifier);
        clerk::Type(QStringLiteral("1002"));
        clerk::Key(Qt::Key_Return);
    };
    struct Case
    {
        const char *name;
        // The clerk's action, run with the server away and once it is back.
        std::function<void()> act;
        // The question it asks (answered "Ja"), with the server away too.
        QString asks;
        bool asksWhileAway;
        // What shows the action done.
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"a switch of employee", switchTo1002, question, false,
         [&] { return frame.edtPersonalName->text() == QStringLiteral("Muster, Max 1002"); }},
        {"closing the window", [&] { main.close(); }, closing, true, [&] { return !main.isVisible(); }},
    };
    const TSecondFailure failure = SecondFailures().back();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Exec({QStringLiteral("delete from KVR_BEWDAT"), QStringLiteral("delete from KVR_BENACHRICHTIGUNGEN")});
        ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
        ASSERT_NO_FATAL_FAILURE(SaveFailingTwice(failure));
        ASSERT_NO_FATAL_FAILURE(TypeHours(QStringLiteral("9,5")));
        ASSERT_NO_FATAL_FAILURE(TypeIntoNote(NoteTypedOn));

        // Without the server the work stays on show, also after "Ja".
        if (c.asksWhileAway)
            messages.Answer(mrYes);
        c.act();
        QStringList expected = {DbRefusalText(TDbRefusal::ConnectionLost)};
        if (c.asksWhileAway)
            expected.prepend(c.asks);
        EXPECT_EQ(messages.TakeTexts(), expected);
        EXPECT_FALSE(c.done());
        ASSERT_NO_FATAL_FAILURE(Shows(QStringLiteral("9,5"), Note + NoteTypedOn));

        // Back: the action asks, "Ja" stores row and note once.
        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        messages.Answer(mrYes);
        c.act();
        EXPECT_EQ(messages.TakeTexts(), QStringList{c.asks});
        EXPECT_TRUE(c.done());
        StoredOnce(QStringLiteral("9,5"), Note + NoteTypedOn);
    }
}

} // namespace
