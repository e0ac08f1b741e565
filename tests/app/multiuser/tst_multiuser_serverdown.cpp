// The server goes away while a clerk captures: his workstation (a process of
// this test program) shows the error and goes on answering, it closes when
// he closes it, a row is either committed whole or not there, and once the
// server is back the program starts on its database as before.

#include "framework/core/qormodalresult.h"
#include "tests/app/multiuser/tst_multiuser_fixture.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testchild.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

using MultiUser::ProgramInstance;

// "DATABASE|PASSWORD|WAIT": the work of the capturing child; with WAIT "1"
// it types its 20th row and saves it only once it reads a line.
const char *const ServerDownVariable = "KVR_TEST_SERVERDOWN";

class OfficeServerDownTest : public MultiUser::ServerTest
{
protected:
    // Reads the child's output until it holds Line.
    static testing::AssertionResult ReadUntil(QProcess &child, QString &output, const QString &line)
    {
        for (QDeadlineTimer deadline(60000); !output.contains(line);) {
            if (deadline.hasExpired() || child.state() == QProcess::NotRunning)
                return testing::AssertionFailure() << "no " << line.toStdString() << " in:\n" << output.toStdString();
            child.waitForReadyRead(1000);
            output += QString::fromLocal8Bit(child.readAll());
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(OfficeServerDownTest, TheServerGoesWhileRowsAreSavedAndTheNextStartWorksOnceItIsBack)
{
    struct Case
    {
        const char *name;
        bool wait;           // the server goes between typing and saving the 20th row
        QString message;     // what the clerk is shown then
    };
    const Case cases[] = {
        {"while the typed row is being saved", true,
         QStringLiteral("@message Die Verbindung zum Datenbankserver ist unterbrochen. Sobald der Server wieder "
                        "erreichbar ist, können Sie den Vorgang wiederholen. | ")},
        {"at any moment of the capture", false, QStringLiteral("@message ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Exec({QStringLiteral("delete from KVR_BEWDAT")});
        auto child = TestChild::Start("OfficeServerDownChild.CapturesUntilTheServerIsGone", ServerDownVariable,
                                      QStringList{database, server->Password(), c.wait ? QStringLiteral("1")
                                                                                      : QStringLiteral("0")}
                                          .join(QLatin1Char('|')),
                                      c.wait);
        QString output;
        ASSERT_TRUE(ReadUntil(*child, output, c.wait ? QStringLiteral("@typed 20\n") : QStringLiteral("@saved 20\n")));
        ASSERT_TRUE(server->Kill());
        QElapsedTimer sinceKill;
        sinceKill.start();
        if (c.wait)
            child->write("speichern\n");
        const bool ended = child->waitForFinished(120000);
        const qint64 elapsed = sinceKill.elapsed();
        output += QString::fromLocal8Bit(child->readAll());
        std::printf("%s: the workstation was closed %lld ms after the server went\n", c.name,
                    static_cast<long long>(elapsed));
        ASSERT_TRUE(ended) << "the workstation hangs:\n" << output.toStdString();
        EXPECT_LT(elapsed, 30000) << output.toStdString();
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child->exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(c.message)) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("@closed\n@ended\n"))) << output.toStdString();

        ASSERT_TRUE(server->Restart()) << server->StartError().toStdString();
        qint64 saved = 0;
        for (const QRegularExpressionMatch &m :
             QRegularExpression(QStringLiteral("@saved (\\d+)\n")).globalMatch(output))
            saved = m.captured(1).toLongLong();
        const qint64 rows = Value(QStringLiteral("select count(*) from KVR_BEWDAT"));
        if (c.wait) {
            EXPECT_EQ(rows, 19);
        }
        EXPECT_TRUE(rows == saved || rows == saved + 1) << rows << " rows, " << saved << " saved";
        // What is there is whole: the hours 1 to the last once each, every
        // key resolved.
        EXPECT_EQ(Value(QStringLiteral(
                      "select count(*) from KVR_BEWDAT B join KVR_PERSONAL P on P.ID = B.PERSONALNUMMER "
                      "join KVR_LOHNART L on L.ID = B.LOHNART join KVR_KST S on S.ID = B.KOSTENSTELLE "
                      "where B.ARBEITSSTUNDEN between 1 and %1 and B.VERGUETUNG = 12.5")
                            .arg(rows)),
                  rows);
        EXPECT_EQ(Value(QStringLiteral("select count(distinct ARBEITSSTUNDEN) from KVR_BEWDAT")), rows);

        ProgramInstance next(QStringLiteral("anna"), database, server->Password());
        ASSERT_TRUE(next.Start());
        EXPECT_TRUE(WaitUntilWorking(next, QDeadlineTimer(60000))) << next.Output().toStdString();
        EXPECT_TRUE(next.End()) << next.Output().toStdString();
    }
}

// The capturing workstation; skipped in an ordinary run. It saves rows of
// employee 1001 with the hours 1, 2, ... until something is shown, then
// closes its main window as the clerk would, the question about a typed row
// answered with "Nein".
TEST(OfficeServerDownChild, CapturesUntilTheServerIsGone)
{
    const QStringList job = qEnvironmentVariable(ServerDownVariable).split(QLatin1Char('|'));
    if (job.size() != 3)
        GTEST_SKIP() << "runs only as the workstation of TheServerGoesWhileRowsAreSavedAndTheNextStartWorksOnceItIsBack";
    // Every line reaches the test at once, also when the child dies.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
    FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");
    TIBValueList::SectionPrefix = QStringLiteral("KVR");
    ScriptedMsgDlg messages;
    {
        MultiUser::Workstation workstation(QStringLiteral("clerk"), job[0], job[1]);
        ASSERT_TRUE(workstation.Module()->dbMandant->Connected()) << workstation.Module()->LastError().toStdString();
        const auto use = workstation.Use();
        ASSERT_TRUE(workstation.ChoosePerson(QStringLiteral("1001")));
        for (int hours = 1; hours < 100000; ++hours) {
            const bool wait = job[2] == QLatin1String("1") && hours == 20;
            const bool saved = workstation.CaptureRow(hours, [wait, hours] {
                if (!wait)
                    return;
                std::printf("@typed %d\n", hours);
                std::string line;
                std::getline(std::cin, line);
            });
            if (!saved || !messages.Messages().empty()) {
                std::printf("@refused %d\n", hours);
                break;
            }
            std::printf("@saved %d\n", hours);
        }
        for (const auto &message : messages.Messages())
            std::printf("@message %s | %s\n", qPrintable(message.Text()), qPrintable(message.Details()));
        messages.Clear();
        // A row is asked about only when one was typed: the next new row
        // itself may have found the server gone.
        if (workstation.Frame().actSpeichern->isEnabled())
            messages.Answer(mrNo);
        workstation.Main().show();
        workstation.Main().close();
        for (const auto &message : messages.Messages())
            std::printf("@on closing %s | %s\n", qPrintable(message.Text()), qPrintable(message.Details()));
        if (!workstation.Main().isVisible())
            std::printf("@closed\n");
    }
    std::printf("@ended\n");
}

} // namespace
