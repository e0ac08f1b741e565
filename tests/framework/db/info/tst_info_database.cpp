// The detail dialog's database tab on a real database: what it shows of a
// connected and of a closed database, the attachments, the size, and the
// support tools that set the schema version and restart the database.

#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/info/tqorinfoibdb.h"
#include "framework/info/tfrmproginfodetail.h"
#include "framework/info/tinfotree.h"
#include "tests/framework/messages/tst_msg_helpers.h"
#include "tests/support/scriptedmsgdlg.h"
#include "tests/support/testconnection.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Runs the detail dialog against a database file that each fixture test gets fresh, and reads the
// outcome from the captions and values in the tree on its database tab. A test calls Show, which
// opens the dialog modally and hands it to a callback; the callback looks up nodes, presses keys
// or clicks support buttons. Answers to message boxes are queued in messages before Show. Setup
// statements and the check of the stored version go by the file's path, not through the dialog's
// connection. The size calculation is tested alone, without a database.
const QString VersionQuery = QStringLiteral("SELECT GEN_ID(KVR_VERSION, 0) FROM RDB$DATABASE");
const QString UpdateQuestion = QStringLiteral("Wollen Sie jetzt das Datenbankupdate durchführen ?");

// A database of schema version 4 (generator KVR_VERSION), opened by the
// database component that the program targets at version 4.
class InfoDatabaseTest : public ::testing::Test
{
protected:
    // The generator exists and stands at 4 before the component connects, and the component is
    // told the generator's name and the target version before Open. The dialog gets only a bare
    // pointer to info, which in turn is built on the address of the connection's database, so both
    // must outlive its use of them.
    void SetUp() override
    {
        path = DbTest::NewDatabaseFile();
        Run(QStringLiteral("CREATE GENERATOR KVR_VERSION"));
        Run(QStringLiteral("SET GENERATOR KVR_VERSION TO 4"));
        connection = std::make_unique<DbTest::Connection>(path);
        connection->db.SetGeneratorVersionName(QStringLiteral("KVR_VERSION"));
        connection->db.SetDatabaseVersion(4);
        connection->db.Open();
        info = std::make_unique<TQORInfoIbDb>(&connection->db);
        detail.MandantDB = info.get();
    }

    // Works in a session of its own and commits, so that the next statement, run in another
    // session, finds the result: SET GENERATOR needs the generator that the call before it
    // created. The session ends with the call and so does not add to the user count.
    void Run(const QString &statement) const
    {
        DbTest::Session session(path);
        session.Exec(statement);
        session.tr.Commit();
    }

    // GEN_ID with a step of 0 reads the generator without advancing it.
    qint64 StoredVersion() const { return DbTest::Value(path, VersionQuery); }

    // Shows the dialog, active, while Drive works it; Drive must close it.
    void Show(const std::function<void(TfrmProgInfoDetail *)> &drive)
    {
        msgtest::RunModal<TfrmProgInfoDetail>([this] { return detail.ShowDetails(); },
                                              [&drive](TfrmProgInfoDetail *dlg) {
                                                  dlg->activateWindow();
                                                  // An EXPECT and not an ASSERT, so the Escape below
                                                  // is still sent when activation fails; a modal
                                                  // dialog that nobody closes would hold up the test
                                                  // run.
                                                  EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
                                                  dlg->PageControl->setCurrentWidget(dlg->tsDatenbank);
                                                  drive(dlg);
                                                  // Closes the dialog once the callback has returned,
                                                  // so callbacks leave it open. A failed ASSERT inside
                                                  // a callback returns from that callback alone, and
                                                  // control still arrives here.
                                                  QTest::keyClick(dlg, Qt::Key_Escape);
                                              });
    }

    // The value of the node at Captions below the client database's node;
    // nullopt when there is no such node.
    static std::optional<QString> Node(TfrmProgInfoDetail *dlg, const QStringList &captions)
    {
        QTreeWidgetItem *item = dlg->vstDatenbank->FindNode(nullptr, QStringLiteral("Mandantendatenbank"));
        for (const QString &caption : captions) {
            // A null parent is how the search for the top node starts, so a caption that was not
            // found must end the walk instead of being passed on as the next parent.
            if (!item)
                return std::nullopt;
            item = dlg->vstDatenbank->FindNode(item, caption);
        }
        // Column 1 holds the value. A node with an empty value gives an empty string, which
        // callers can tell from nullopt for a missing node.
        return item ? std::optional<QString>(item->text(1)) : std::nullopt;
    }

    static QStringList ChildCaptions(QTreeWidgetItem *item)
    {
        QStringList captions;
        // A null item gives an empty list, so a missing node fails the caller's comparison instead
        // of crashing. The captions keep the order of the tree, and the comparisons depend on it.
        for (int i = 0; item && i < item->childCount(); ++i)
            captions << item->child(i)->text(0);
        return captions;
    }

    static QTreeWidgetItem *UserCountNode(TfrmProgInfoDetail *dlg)
    {
        QTreeWidgetItem *db = dlg->vstDatenbank->FindNode(nullptr, QStringLiteral("Mandantendatenbank"));
        return db ? dlg->vstDatenbank->FindNode(db, QStringLiteral("Benutzeranzahl")) : nullptr;
    }

    QString path;
    std::unique_ptr<DbTest::Connection> connection;
    std::unique_ptr<TQORInfoIbDb> info;
    ScriptedMsgDlg messages;
    // Declared after info and connection and therefore destroyed before them, as members go in
    // reverse order of declaration.
    TfrmProgInfoDetail detail;
};

} // namespace

TEST_F(InfoDatabaseTest, ConnectedDatabaseShowsServerVersionUsersAndDetails)
{
    TIBDatabase archive;
    archive.SetDatabaseName(path);
    archive.SetParams(DbTest::ConnectParams());
    archive.Open();
    TIBDatabase globalArchive;
    // This database is never opened; it stands for the closed case next to the open archive.
    globalArchive.SetDatabaseName(QStringLiteral("/nirgends/global.fdb"));
    detail.ArchivDB = &archive;
    detail.GlobalArchivDB = &globalArchive;
    // The archive's own attachment counts as a second user.
    Show([this](TfrmProgInfoDetail *dlg) {
        EXPECT_TRUE(dlg->PageControl->isTabVisible(dlg->PageControl->indexOf(dlg->tsDatenbank)));
        EXPECT_FALSE(Node(dlg, {QStringLiteral("Serverversion")}).value_or(QString()).isEmpty());
        EXPECT_EQ(Node(dlg, {QStringLiteral("Datenbank")}), path);
        EXPECT_EQ(Node(dlg, {QStringLiteral("DB-Version")}), QStringLiteral("4"));
        // A connected client database has no connection node, unlike the two archives below, which
        // show their state either way.
        EXPECT_EQ(Node(dlg, {QStringLiteral("Verbindung")}), std::nullopt);
        EXPECT_EQ(Node(dlg, {QStringLiteral("Benutzeranzahl")}), QStringLiteral("2"));
        EXPECT_EQ(ChildCaptions(UserCountNode(dlg)), (QStringList{QStringLiteral("Benutzer 1"), QStringLiteral("Benutzer 2")}));
        EXPECT_EQ(Node(dlg, {QStringLiteral("Benutzeranzahl"), QStringLiteral("Benutzer 1"), QStringLiteral("Benutzer")}),
                  QStringLiteral("SYSDBA"));
        EXPECT_EQ(ChildCaptions(dlg->vstDatenbank->FindNode(UserCountNode(dlg), QStringLiteral("Benutzer 1"))),
                  (QStringList{QStringLiteral("Benutzer"), QStringLiteral("Protokoll"), QStringLiteral("Adresse"),
                               QStringLiteral("ProzessID"), QStringLiteral("Prozess"), QStringLiteral("Datum\\Zeit")}));

        const QStringList other{QStringLiteral("Sonstiges")};
        const auto detailValue = [&](const char *caption) {
            return Node(dlg, {other.first(), QString::fromUtf8(caption)});
        };
        EXPECT_EQ(detailValue("ODS-Version"), QStringLiteral("12.0 (Firebird 3.0)"));
        EXPECT_EQ(detailValue("SQL-Dialekt"), QStringLiteral("3"));
        EXPECT_EQ(detailValue("Seitengröße"), QStringLiteral("4096"));
        EXPECT_EQ(detailValue("Nur Lesen"), QStringLiteral("Nein"));
        EXPECT_EQ(detailValue("Forced Writes"), QStringLiteral("Ja"));
        EXPECT_EQ(detailValue("Sweep Interval"), QStringLiteral("20000"));
        EXPECT_TRUE(detailValue("Erstellt").has_value());
        // The fallback "0" makes a missing node fail just as a page count of zero would.
        EXPECT_NE(detailValue("Seitenzahl").value_or(QStringLiteral("0")).toInt(), 0);
        EXPECT_TRUE(detailValue("Größe (MB)").value_or(QString()).contains(QLatin1Char(',')));
        EXPECT_EQ(detailValue("Shutdown Mode"), QStringLiteral("Online"));
        EXPECT_EQ(detailValue("Backup State"), QStringLiteral("Normal"));

        QTreeWidgetItem *open = dlg->vstDatenbank->FindNode(nullptr, QStringLiteral("Archivdatenbank"));
        QTreeWidgetItem *closed = dlg->vstDatenbank->FindNode(nullptr, QStringLiteral("globale Archivdatenbank"));
        // Returns from the callback when a node is missing, before the lines below dereference
        // either pointer.
        ASSERT_TRUE(open && closed);
        EXPECT_EQ(dlg->vstDatenbank->FindNode(open, QStringLiteral("Verbindung"))->text(1), QStringLiteral("geöffnet"));
        EXPECT_EQ(TInfoTree::NodeKind(dlg->vstDatenbank->FindNode(open, QStringLiteral("Verbindung"))), inkOk);
        EXPECT_EQ(dlg->vstDatenbank->FindNode(closed, QStringLiteral("Verbindung"))->text(1),
                  QStringLiteral("nicht verbunden"));
        EXPECT_TRUE(dlg->actArchivDBKopieren->isVisible());

        // Emptied first, so that text left from earlier cannot pass for the copied path.
        QApplication::clipboard()->clear();
        QTest::keyClick(dlg->btnSchliessen, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), path);
    });
}

TEST_F(InfoDatabaseTest, F5CountsANewAttachment)
{
    // Lives outside the callback, so the second attachment stays open while F5 reads the users
    // again.
    std::unique_ptr<DbTest::Session> second;
    Show([&](TfrmProgInfoDetail *dlg) {
        EXPECT_EQ(Node(dlg, {QStringLiteral("Benutzeranzahl")}), QStringLiteral("1"));
        EXPECT_EQ(ChildCaptions(UserCountNode(dlg)), QStringList{QStringLiteral("Benutzer 1")});
        second = std::make_unique<DbTest::Session>(path);
        QTest::keyClick(dlg->btnSchliessen, Qt::Key_F5);
        EXPECT_EQ(Node(dlg, {QStringLiteral("Benutzeranzahl")}), QStringLiteral("2"));
        EXPECT_EQ(ChildCaptions(UserCountNode(dlg)),
                  (QStringList{QStringLiteral("Benutzer 1"), QStringLiteral("Benutzer 2")}));
    });
}

TEST_F(InfoDatabaseTest, ClosedDatabaseShowsOnlyWhereItIs)
{
    connection->db.Close();
    Show([this](TfrmProgInfoDetail *dlg) {
        QTreeWidgetItem *db = dlg->vstDatenbank->FindNode(nullptr, QStringLiteral("Mandantendatenbank"));
        // The exact list also proves what is absent: no version, user count or further details
        // without a connection.
        EXPECT_EQ(ChildCaptions(db), (QStringList{QStringLiteral("Serverversion"), QStringLiteral("Datenbank"),
                                                  QStringLiteral("Verbindung")}));
        EXPECT_EQ(Node(dlg, {QStringLiteral("Datenbank")}), path);
        EXPECT_EQ(Node(dlg, {QStringLiteral("Verbindung")}), QStringLiteral("nicht verbunden"));
    });
}

TEST(InfoDatabaseSize, MegabytesInSixtyFourBits)
{
    // The first case needs 64 bits: 8192 * 300000 is 2457600000 bytes, above the 32-bit signed
    // limit of 2147483647, and divided by 1048576 gives 2343,75. The last, 16384000000 bytes,
    // exceeds even the unsigned 32-bit range. No pages give 0,00, and the result has a decimal
    // comma and two places.
    const struct
    {
        qint64 pageSize, pages;
        const char *expected;
    } cases[] = {
        {8192, 300000, "2343,75"}, {4096, 256, "1,00"}, {4096, 0, "0,00"}, {16384, 1000000, "15625,00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TQORInfoIbDb::SizeInMegabytes(c.pageSize, c.pages), QString::fromLatin1(c.expected));
    }
}

TEST_F(InfoDatabaseTest, SupportSetsTheSchemaVersionWithinTheProgramsRange)
{
    struct Case
    {
        const char *typed;
        qint64 stored;
        const char *error; // null: accepted, and the update is offered
    };
    const Case cases[] = {
        {"99", 4, nullptr},
        {"0", 0, nullptr},
        {"3", 3, nullptr},
        {"-1", 4, "Die DB-Version muss eine positive Zahl sein."},
        {"abc", 4, "Die DB-Version muss eine positive Zahl sein."},
    };
    detail.SetSupport(true);
    // A number above the program's version is accepted but stored as that version, so 99 leaves 4,
    // while 0 and 3 are stored as typed. A negative number or text is refused and the generator
    // keeps its 4.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Undoes the round before: after "3" the generator stands at 3, and the next prompt would
        // offer 3 instead of the expected 4.
        Run(QStringLiteral("SET GENERATOR KVR_VERSION TO 4"));
        messages.Clear();
        messages.Answer(mrOk, QString::fromLatin1(c.typed));
        // Only an accepted number leads to the update question, which is declined here so that no
        // update starts.
        if (!c.error)
            messages.Answer(mrNo);
        Show([](TfrmProgInfoDetail *dlg) {
            ASSERT_EQ(dlg->cbxDatenbank->currentText(), QStringLiteral("Mandantendatenbank"));
            QTest::mouseClick(dlg->btnDBVersion, Qt::LeftButton);
        });
        EXPECT_EQ(StoredVersion(), c.stored);
        ASSERT_EQ(messages.Messages().size(), 2u);
        EXPECT_EQ(messages.Messages()[0].Caption(), QStringLiteral("Datenbankversion setzen"));
        EXPECT_EQ(messages.Messages()[0].Text(), QStringLiteral("DB-Version"));
        EXPECT_EQ(messages.Messages()[0].InputText(), QStringLiteral("4"));
        EXPECT_EQ(messages.Messages()[1].Text(), c.error ? QString::fromUtf8(c.error) : UpdateQuestion);
    }
}

TEST_F(InfoDatabaseTest, SupportVersionNeedsAGeneratorAndHonoursCancel)
{
    detail.SetSupport(true);
    // A cancelled prompt is the only message: neither an error nor the update question follows,
    // and the generator stays at 4.
    messages.Answer(mrCancel);
    Show([](TfrmProgInfoDetail *dlg) { QTest::mouseClick(dlg->btnDBVersion, Qt::LeftButton); });
    EXPECT_EQ(StoredVersion(), 4);
    ASSERT_EQ(messages.Messages().size(), 1u);

    messages.Clear();
    // A name of blanks counts as no name. The version node disappears, and the button reports the
    // unknown generator at once instead of prompting, so no answer is queued.
    connection->db.SetGeneratorVersionName(QStringLiteral("  "));
    Show([](TfrmProgInfoDetail *dlg) {
        EXPECT_FALSE(Node(dlg, {QStringLiteral("DB-Version")}).has_value());
        QTest::mouseClick(dlg->btnDBVersion, Qt::LeftButton);
    });
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Der Versionsgeneratorname ist unbekannt."));
}

TEST_F(InfoDatabaseTest, SupportRestartBringsTheDatabaseBackOnline)
{
    struct Case
    {
        int answer;
        const char *mode;
    };
    // "Nein" leaves the database shut down for its owner alone, who is
    // connected again.
    const Case cases[] = {{mrYes, "Online"}, {mrNo, "Single-user"}};
    detail.SetSupport(true);
    // Both rounds use the same database. The first leaves it online for the second, which ends in
    // single-user mode; the next test starts with a new file.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        messages.Clear();
        messages.Answer(c.answer);
        Show([&c](TfrmProgInfoDetail *dlg) {
            QTest::mouseClick(dlg->btnDBNeuStarten, Qt::LeftButton);
            // Read in the dialog that is still open, so the restart itself must have refreshed the
            // tree; no F5 is sent.
            EXPECT_EQ(Node(dlg, {QStringLiteral("Sonstiges"), QStringLiteral("Shutdown Mode")}),
                      QString::fromLatin1(c.mode));
        });
        // Holds for both answers, since the restart has to reconnect the component even when the
        // database stays in single-user mode.
        EXPECT_TRUE(connection->db.Connected());
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(), QStringLiteral("Datenbank wieder online bringen ?"));
    }
}
