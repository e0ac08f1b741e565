// The connection made anew fails at any of its exchanges: the connection
// cut, or the server killed, at the 1st, 2nd, ... N-th exchange of Ctrl+N
// after the server was lost, from the check of the old connection through
// the probe, the attach and the checks of kind and schema version of the new
// one to the rows read again. Each time the clerk reads one German box, the
// employee on show stays, and once the server is back Ctrl+N opens a row.
// And the capture list and the export's month dialog, open while the server
// goes and comes back: they work again once it is back, and the capture
// list closes whatever its last preview met.

#include "app/export/tfrmexport_monat.h"
#include "app/report/tfrmerfassungsliste.h"
#include "app/report/tqxfrxreport.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/forms/qorfiledialogs.h"
#include "framework/messages/dbrefusal.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/clerkinput.h"
#include "tests/support/loopbackrelay.h"
#include "tests/support/runmodal.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include <cstdio>
#include <optional>

namespace {

using MultiUser::Workstation;

enum class TFailure { Cut, Kill };

class OfficeRenewalTest : public MultiUser::ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        relay = std::make_unique<LoopbackRelay>(server->Port());
        ASSERT_NE(relay->Port(), 0);
        workstation = NewWorkstation(QStringLiteral("clerk"), *relay);
        use.emplace(*workstation);
        TfrmMain &main = workstation->Main();
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        ASSERT_TRUE(workstation->ChoosePerson(QStringLiteral("1001")));
        messages.Clear();
    }

    void TearDown() override
    {
        use.reset();
        workstation.reset();
        relay.reset();
        if (!server->Running()) {
            EXPECT_TRUE(server->Restart()) << server->StartError().toStdString();
        }
        ServerTest::TearDown();
    }

    TframeBewdat &Frame() const { return workstation->Frame(); }

    // Ctrl+N in the main window; true when a new row opened.
    bool CtrlN() const
    {
        clerk::Key(Qt::Key_N, Qt::ControlModifier, &workstation->Main());
        return workstation->Rows().State() == dsInsert;
    }

    // A new row dropped, as the clerk drops an untouched one.
    void DropRow() const
    {
        if (workstation->Rows().State() == dsInsert)
            Workstation::Press(Frame().actVerwerfen);
    }

    // One box, the German one of a lost connection (none when the action
    // got through all the same: a failure that did not keep it from its
    // work is the next action's), and the employee on show as he was.
    void ToldOnceAndKept(bool gotThrough = false)
    {
        const QStringList shown = messages.TakeTexts(true);
        if (gotThrough) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
            return;
        }
        ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(shown.first().startsWith(DbRefusalText(TDbRefusal::ConnectionLost) + QStringLiteral(" | ")))
            << shown.first().toStdString();
        EXPECT_EQ(Frame().edtPersonalNr->text(), QStringLiteral("1001"));
        EXPECT_EQ(Frame().edtPersonalName->text(), QStringLiteral("Muster, Max 1001"));
    }

    // Arms the failure at the N-th exchange from now.
    void FailAt(std::int64_t n, TFailure failure, std::function<void()> then = {}) const
    {
        relay->CutAtRoundTrip(n, [failure, then] {
            if (failure == TFailure::Kill) {
                EXPECT_TRUE(server->Kill());
            }
            if (then)
                then();
        });
    }

    // The connection lost as the clerk meets it: Ctrl+N fails at its first
    // exchange (the check of the connection); with the server killed, the
    // renewal finds it away and the box tells so; with the connection cut,
    // the renewal finds the server and Ctrl+N goes on. Then, in the same
    // Ctrl+N (after the server is back, in the next one), the N-th exchange
    // of what follows fails. True when Ctrl+N opened its row all the same.
    bool CtrlNLostThenFailingAt(std::int64_t n, TFailure failure)
    {
        if (failure == TFailure::Kill) {
            FailAt(1, failure);
            EXPECT_FALSE(CtrlN());
            ToldOnceAndKept();
            EXPECT_TRUE(server->Restart()) << server->StartError().toStdString();
            FailAt(n, failure);
            return CtrlN();
        }
        // The second failure is armed once the first one happened, so that
        // it counts from the exchange after it.
        FailAt(1, failure, [this, n] { relay->CutAtRoundTrip(n, {}); });
        return CtrlN();
    }

    // The exchanges of the Ctrl+N that renews the connection, read once
    // without a second failure.
    std::int64_t RenewalExchanges(TFailure failure)
    {
        std::int64_t before = 0;
        if (failure == TFailure::Kill) {
            FailAt(1, failure);
            EXPECT_FALSE(CtrlN());
            messages.TakeTexts(true);
            EXPECT_TRUE(server->Restart()) << server->StartError().toStdString();
            before = relay->RoundTrips();
            EXPECT_TRUE(CtrlN());
        } else {
            FailAt(1, failure);
            before = relay->RoundTrips();
            EXPECT_TRUE(CtrlN());
        }
        const std::int64_t count = relay->RoundTrips() - before;
        EXPECT_TRUE(messages.TakeTexts(true).isEmpty());
        DropRow();
        return count;
    }

    // The exchanges of a Ctrl+N on a connection that works.
    std::int64_t PlainExchanges()
    {
        const std::int64_t before = relay->RoundTrips();
        EXPECT_TRUE(CtrlN());
        const std::int64_t count = relay->RoundTrips() - before;
        DropRow();
        return count;
    }

    // The failure at each exchange of the renewal, those of the Ctrl+N's
    // own work after it left out; every Parts-th from the Part-th (so that
    // the sweep runs as several entries side by side).
    void Sweep(TFailure failure, int part = 0, int parts = 1)
    {
        const std::int64_t plain = PlainExchanges();
        const std::int64_t count = RenewalExchanges(failure) - plain;
        ASSERT_GT(count, 3);
        std::printf("Ctrl+N that renews the connection (%s): %lld exchanges of the renewal, %lld of Ctrl+N itself\n",
                    failure == TFailure::Kill ? "server killed" : "connection cut", static_cast<long long>(count),
                    static_cast<long long>(plain));
        for (std::int64_t n = 1 + part; n <= count; n += parts) {
            SCOPED_TRACE(testing::Message() << "failure at exchange " << n << " of " << count);
            const bool gotThrough = CtrlNLostThenFailingAt(n, failure);
            ToldOnceAndKept(gotThrough);
            if (!server->Running()) {
                ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
            }
            DropRow();
            EXPECT_TRUE(CtrlN()) << "the next Ctrl+N with the server there";
            DropRow();
            const QStringList after = messages.TakeTexts(true);
            EXPECT_TRUE(after.isEmpty()) << after.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(Frame().edtPersonalNr->text(), QStringLiteral("1001"));
            std::printf("  exchange %lld: %s, the next Ctrl+N works\n", static_cast<long long>(n),
                        gotThrough ? "Ctrl+N got through, no box" : "one German box");
        }
    }

    std::unique_ptr<LoopbackRelay> relay;
    std::unique_ptr<Workstation> workstation;
    std::optional<Workstation::TUse> use;
    ScriptedMsgDlg messages;
};

TEST_F(OfficeRenewalTest, TheConnectionCutAtAnyExchangeOfTheRenewalGivesOneGermanBox)
{
    Sweep(TFailure::Cut);
}

// The server's restarts make the sweep long: eight entries.
class OfficeRenewalKillTest : public OfficeRenewalTest, public testing::WithParamInterface<int>
{
};

TEST_P(OfficeRenewalKillTest, TheServerKilledAtAnyExchangeOfTheRenewalGivesOneGermanBox)
{
    Sweep(TFailure::Kill, GetParam(), 8);
}

INSTANTIATE_TEST_SUITE_P(EveryEighthExchange, OfficeRenewalKillTest, testing::Range(0, 8));

// The main window shown over a workstation connected straight to the
// server.
class OfficeDialogsAcrossALossTest : public MultiUser::ServerTest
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
        TqxfrxReport::SetViewer([this](const TPreparedReport &, QWidget *) { ++previews; });
        messages.Clear();
    }

    void TearDown() override
    {
        TqxfrxReport::SetViewer({});
        SetFileDialogHandlers({});
        use.reset();
        workstation.reset();
        if (!server->Running()) {
            EXPECT_TRUE(server->Restart()) << server->StartError().toStdString();
        }
        ServerTest::TearDown();
    }

    void ToldLostOnce()
    {
        const QStringList shown = messages.TakeTexts(true);
        ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(shown.first().startsWith(DbRefusalText(TDbRefusal::ConnectionLost) + QStringLiteral(" | ")))
            << shown.first().toStdString();
    }

    void NothingShown()
    {
        const QStringList shown = messages.TakeTexts(true);
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    }

    static void Click(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<Workstation> workstation;
    std::optional<Workstation::TUse> use;
    ScriptedMsgDlg messages;
    int previews = 0;
};

TEST_F(OfficeDialogsAcrossALossTest, TheCaptureListPreviewsOnceTheServerIsBackAndClosesAfterALostPreview)
{
    bool driven = false;
    msgtest::DriveNextModal<TfrmErfassungsliste>(
        [this](TfrmErfassungsliste *dialog) {
            dialog->cbMonat->setCurrentIndex(1);
            dialog->sedtJahr->setValue(2014);
            Click(dialog->btnUebernehmen);
            EXPECT_EQ(previews, 1);
            NothingShown();

            ASSERT_TRUE(server->Kill());
            Click(dialog->btnUebernehmen);
            ToldLostOnce();
            EXPECT_EQ(previews, 1);

            ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
            Click(dialog->btnUebernehmen);
            NothingShown();
            EXPECT_EQ(previews, 2) << "the list is read on the connection made anew";

            // Closed right after a preview that met the lost connection.
            ASSERT_TRUE(server->Kill());
            Click(dialog->btnUebernehmen);
            ToldLostOnce();
            Click(dialog->btnAbbrechen);
        },
        &driven);
    workstation->Main().actErfassungsliste->trigger();
    EXPECT_TRUE(driven);
    NothingShown();

    ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
    clerk::Key(Qt::Key_N, Qt::ControlModifier, &workstation->Main());
    NothingShown();
    EXPECT_EQ(workstation->Rows().State(), dsInsert) << "the program works on";
    Workstation::Press(workstation->Frame().actVerwerfen);
}

TEST_F(OfficeDialogsAcrossALossTest, TheExportMonthDialogTakesTheMonthOnceTheServerIsBack)
{
    std::vector<QString> asked;
    const TFileDialogHandler cancel = [&asked](const TFileDialogRequest &request) {
        asked.push_back(request.Title);
        return QString();
    };
    SetFileDialogHandlers({cancel, cancel, cancel});
    bool driven = false;
    msgtest::DriveNextModal<TfrmExport_Monat>(
        [this](TfrmExport_Monat *dialog) {
            ASSERT_EQ(dialog->cbAbrMonat->currentText(), QStringLiteral("Februar 2014"));
            ASSERT_TRUE(server->Kill());
            Click(dialog->btnUebernehmen);
            ToldLostOnce();
            EXPECT_TRUE(dialog->isVisible()) << "the month stays chosen";

            ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
            Click(dialog->btnUebernehmen);
            NothingShown();
            EXPECT_FALSE(dialog->isVisible());
        },
        &driven);
    workstation->Main().actExport->trigger();
    EXPECT_TRUE(driven);
    NothingShown();
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Exportieren")}) << "the export went on to its file";
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VALUELIST where SECTION = 'KVREINSTELLUNG' and "
                                   "IDENT = 'EXPMONAT' and DATA = '72'")),
              1);
}

} // namespace
