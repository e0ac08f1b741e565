// What a row saved by the clerk's keys exchanges with the server, counted by
// the relay between his workstation and the server: a new row asks the
// server only when a column carries a value over, and the automatic save of
// the last field costs what Ctrl+S and Ctrl+N cost together, its setting
// read once and not at every row.

#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/clerkinput.h"
#include "tests/support/scriptedmsgdlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace {

class RowExchangesTest : public MultiUser::ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        relay = std::make_unique<LoopbackRelay>(server->Port());
        ASSERT_NE(relay->Port(), 0);
    }

    void TearDown() override
    {
        use.reset();
        clerk.reset();
        relay.reset();
        ServerTest::TearDown();
    }

    // The clerk's workstation through the relay (in use while the test
    // runs), its window shown and active for his keys, employee 1001 chosen.
    void StartClerk()
    {
        clerk = NewWorkstation(QStringLiteral("clerk"), *relay);
        use.emplace(*clerk);
        clerk->Main().show();
        clerk->Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&clerk->Main()));
        // Where the clerk clicks first: the frame's keys are his from then on.
        clerk->Frame().edtPersonalNr->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(clerk->ChoosePerson(QStringLiteral("1001")));
    }

    std::int64_t TripsOf(const std::function<void()> &action) const
    {
        const std::int64_t before = relay->RoundTrips();
        action();
        return relay->RoundTrips() - before;
    }

    static QString Focused()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    static void TabTo(const char *name)
    {
        clerk::KeyUntil(Qt::Key_Tab, Qt::NoModifier, 12, [name] { return Focused() == QLatin1String(name); });
        ASSERT_EQ(Focused(), QLatin1String(name));
    }

    // From the first editor of a new row: the hours typed over what the row
    // holds (the wage type carries over once a row is stored).
    static void TypeHours(const QString &hours)
    {
        ASSERT_NO_FATAL_FAILURE(TabTo("edtARBEITSSTUNDEN"));
        qobject_cast<QLineEdit *>(QApplication::focusWidget())->selectAll();
        clerk::Type(hours);
    }

    static void TabOutOfTheLastField()
    {
        ASSERT_NO_FATAL_FAILURE(TabTo("edtUEBERSTUNDENZUSCHLAG"));
        clerk::Key(Qt::Key_Tab);
    }

    qint64 Stored() const { return Value(QStringLiteral("select count(*) from KVR_BEWDAT")); }

    ScriptedMsgDlg messages;
    std::unique_ptr<LoopbackRelay> relay;
    std::unique_ptr<MultiUser::Workstation> clerk;
    std::optional<MultiUser::Workstation::TUse> use;
};

struct TCarryCase
{
    const char *Name;
    // The options' UEBERNAHME for every column of the client.
    int CarriedOver;
};

class NewRowExchangesTest : public RowExchangesTest, public ::testing::WithParamInterface<TCarryCase>
{
};

const TCarryCase CarryCases[] = {
    {"NothingCarriedOver", 0},
    {"EveryColumnCarriedOver", 1},
};

INSTANTIATE_TEST_SUITE_P(Options, NewRowExchangesTest, ::testing::ValuesIn(CarryCases),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(NewRowExchangesTest, CtrlNAsksTheServerOnlyForWhatTheRowCarriesOver)
{
    const TCarryCase &c = GetParam();
    Exec({QStringLiteral("update KVR_BEWOPT set UEBERNAHME = %1, EINGEBEN = 0 where MANDANTID = 5").arg(c.CarriedOver)});
    ASSERT_NO_FATAL_FAILURE(StartClerk());
    ASSERT_TRUE(clerk->CaptureRow(8));
    ASSERT_EQ(Stored(), 1);
    // The first new row after the save prepares what later ones reuse; the
    // second is the one counted.
    for (int row = 0; row < 2; ++row) {
        // The untouched new row discarded ("Verwerfen").
        if (clerk->Rows().State() == dsInsert)
            clerk::Key(Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(clerk->Rows().State(), dsBrowse);
        const std::int64_t trips = TripsOf([] { clerk::Key(Qt::Key_N, Qt::ControlModifier); });
        ASSERT_EQ(clerk->Rows().State(), dsInsert);
        EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
        if (row == 0)
            continue;
        if (c.CarriedOver == 0) {
            EXPECT_EQ(trips, 0);
            EXPECT_TRUE(clerk->F("LOHNARTNUMMER")->IsNull());
            EXPECT_TRUE(clerk->F("ANFANGSDATUM")->IsNull());
            EXPECT_TRUE(clerk->F("KSTNUMMER")->IsNull());
            EXPECT_EQ(clerk->F("ARBEITSSTUNDEN")->AsFloat(), 0.0);
        } else {
            EXPECT_GT(trips, 0);
            EXPECT_EQ(clerk->F("LOHNARTNUMMER")->AsString(), PadLeft(QStringLiteral("1"), 10));
            EXPECT_EQ(clerk->F("ANFANGSDATUM")->AsDateTime().date(), QDate(2014, 2, 1));
            EXPECT_EQ(clerk->F("KSTNUMMER")->AsString(), QStringLiteral("100"));
            EXPECT_EQ(clerk->F("ARBEITSSTUNDEN")->AsFloat(), 8.0);
        }
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(RowExchangesTest, TabOutOfTheLastFieldCostsWhatCtrlSAndCtrlNCost)
{
    // Every column carried over and none required: the hours are all the
    // clerk types, and every new row reads the last one.
    Exec({QStringLiteral("update VALUELIST set DATA = '1' where SECTION = 'KVREINSTELLUNG' and IDENT = "
                         "'BEWDAT_AUTODATENSATZ'"),
          QStringLiteral("update KVR_BEWOPT set EINGEBEN = 0, UEBERNAHME = 1 where MANDANTID = 5")});
    ASSERT_NO_FATAL_FAILURE(StartClerk());
    // A first row prepares what the rows after it reuse.
    ASSERT_TRUE(clerk->CaptureRow(8));
    ASSERT_EQ(Stored(), 1);

    const std::int64_t ctrlN = TripsOf([] { clerk::Key(Qt::Key_N, Qt::ControlModifier); });
    ASSERT_NO_FATAL_FAILURE(TypeHours(QStringLiteral("7")));
    const std::int64_t ctrlS = TripsOf([] { clerk::Key(Qt::Key_S, Qt::ControlModifier); });
    ASSERT_EQ(Stored(), 2);
    EXPECT_GT(ctrlS, 0);

    // Row after row by Tab out of the last field: each saved and the next
    // one open at its first editor.
    clerk::Key(Qt::Key_N, Qt::ControlModifier);
    for (int row = 3; row <= 5; ++row) {
        SCOPED_TRACE(row);
        ASSERT_NO_FATAL_FAILURE(TypeHours(QString::number(row)));
        const std::int64_t tab = TripsOf([] { TabOutOfTheLastField(); });
        ASSERT_EQ(Stored(), row);
        ASSERT_EQ(clerk->Rows().State(), dsInsert);
        EXPECT_EQ(Focused(), QStringLiteral("edtANFANGSDATUM"));
        // The first automatic save reads its setting; the rows after it
        // cost no more than the keys of the other way.
        if (row > 3) {
            EXPECT_EQ(tab, ctrlS + ctrlN);
        }
    }
    EXPECT_TRUE(messages.Messages().empty());
}

} // namespace
