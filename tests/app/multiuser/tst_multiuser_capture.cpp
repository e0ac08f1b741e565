// Five clerks capture at the same time: five processes of this test program,
// each a workstation with its own data module and connection, post movement
// rows through the capture frame's datasets for their own employees of one
// client and month. Afterwards every row is there once, with its own key and
// every number resolved.

#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testchild.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// "DATABASE|PASSWORD|FIRST NUMBER|EMPLOYEES|ROWS PER EMPLOYEE": the work of
// one capturing child.
const char *const CaptureVariable = "KVR_TEST_CAPTURE";

constexpr int Workstations = 5;
constexpr int EmployeesEach = 4;
// Under the sanitizers every step costs several times as much: the
// workstations capture fewer rows there, so that the test stays within its
// time beside the other tests run in parallel.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int RowsEach = 100;
#else
constexpr int RowsEach = 500;
#endif

class OfficeCaptureTest : public MultiUser::ServerTest
{
};

TEST_F(OfficeCaptureTest, FiveWorkstationsCaptureAtOnceAndEveryRowIsThereOnce)
{
    // What is counted here does not depend on the disk; without a wait for
    // it at every commit the test runs in half the time.
    WithoutForcedWrites();
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < Workstations; ++i) {
        const QString job = QStringList{database, server->Password(), QString::number(1001 + i * EmployeesEach),
                                        QString::number(EmployeesEach), QString::number(RowsEach)}
                                .join(QLatin1Char('|'));
        children.push_back(TestChild::Start("OfficeCaptureChild.CapturesItsRows", CaptureVariable, job));
    }
    for (auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(240000)) << "a workstation did not end";
        const QString output = QString::fromLocal8Bit(child->readAll());
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child->exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("@posted %1\n").arg(EmployeesEach * RowsEach)))
            << output.toStdString();
    }
    std::printf("%d workstations captured %d rows in %lld ms\n", Workstations,
                Workstations * EmployeesEach * RowsEach, static_cast<long long>(clock.elapsed()));

    const qint64 all = Workstations * EmployeesEach * RowsEach;
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), all);
    EXPECT_EQ(Value(QStringLiteral("select count(distinct ID) from KVR_BEWDAT")), all);
    EXPECT_GE(Value(QStringLiteral("select gen_id(NEXTID, 0) from RDB$DATABASE")),
              Value(QStringLiteral("select max(ID) from KVR_BEWDAT")));
    // Every key resolved into a row of the client and month, none imported.
    EXPECT_EQ(Value(QStringLiteral(
                  "select count(*) from KVR_BEWDAT B "
                  "join KVR_PERSONAL P on P.ID = B.PERSONALNUMMER and P.MANDANTID = 5 and P.ABRMONAT = 72 "
                  "join KVR_LOHNART L on L.ID = B.LOHNART and L.MANDANTID = 5 "
                  "join KVR_KST S on S.ID = B.KOSTENSTELLE and S.MANDANTID = 5 "
                  "where B.MANDANTID = 5 and B.AMONAT = 72 and B.IMPORTIERT = 0 and B.VERGUETUNG = 12.5 "
                  "and B.ANFANGSDATUM = '2014-02-01' and B.ENDDATUM = '2014-02-28'")),
              all);
    // Each employee has his hours 1 to ROWS once each: none lost, none doubled.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from (select PERSONALNUMMER, ARBEITSSTUNDEN from KVR_BEWDAT "
                                   "group by PERSONALNUMMER, ARBEITSSTUNDEN)")),
              all);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from (select PERSONALNUMMER from KVR_BEWDAT group by "
                                   "PERSONALNUMMER having count(*) = %1 and min(ARBEITSSTUNDEN) = 1 and "
                                   "max(ARBEITSSTUNDEN) = %1)")
                        .arg(RowsEach)),
              Workstations * EmployeesEach);
}

// One capturing workstation; skipped in an ordinary run.
TEST(OfficeCaptureChild, CapturesItsRows)
{
    const QStringList job = qEnvironmentVariable(CaptureVariable).split(QLatin1Char('|'));
    if (job.size() != 5)
        GTEST_SKIP() << "runs only as a workstation of FiveWorkstationsCaptureAtOnceAndEveryRowIsThereOnce";
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    TIBValueList::SectionPrefix = QStringLiteral("KVR");
    ScriptedMsgDlg messages;
    MultiUser::Workstation workstation(QStringLiteral("clerk"), job[0], job[1]);
    ASSERT_TRUE(workstation.Module()->dbMandant->Connected()) << workstation.Module()->LastError().toStdString();
    const auto use = workstation.Use();
    const int first = job[2].toInt();
    int posted = 0;
    for (int number = first; number < first + job[3].toInt(); ++number) {
        ASSERT_TRUE(workstation.ChoosePerson(QString::number(number)));
        for (int hours = 1; hours <= job[4].toInt(); ++hours) {
            ASSERT_TRUE(workstation.CaptureRow(hours)) << number << " " << hours;
            ++posted;
        }
    }
    for (const auto &message : messages.Messages())
        std::printf("@message %s | %s\n", qPrintable(message.Text()), qPrintable(message.Details()));
    std::printf("@posted %d\n", posted);
    std::fflush(stdout);
}

} // namespace
