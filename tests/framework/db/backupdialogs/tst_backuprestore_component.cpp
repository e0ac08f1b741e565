// The backup-and-restore component: its folder rules, the names of backup
// files relative to the default folder, its items and their enumeration.

#include "framework/db/archive/tqordba.h"
#include "framework/db/backupdialogs/tqoribbackuprestore.h"
#include "framework/db/backupdialogs/tqoribbrdatabasesenumerator.h"
#include "tests/support/testenv.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh component, because the framework builds a new fixture object for every
// test.
class BackupRestoreComponent : public ::testing::Test
{
protected:
    // The final slash is asserted before it is cut off. Without that check a folder lacking the
    // slash would lose its last letter, and the tests would compare against a wrong path.
    void SetUp() override
    {
        documents = TqorIBBackupRestore::DocumentsDir();
        ASSERT_TRUE(documents.endsWith(QLatin1Char('/'))) << documents.toStdString();
        documents.chop(1);
    }

    // Kept without the final slash, so that tests can pass the folder in both spellings.
    QString documents;
    TqorIBBackupRestore component;
};

} // namespace

// The documents folder is the fallback, so setting it is stored as empty, with or without a slash.
// Letter case matters in the comparison: the upper-case path counts as another folder and is
// stored with its slash.
TEST_F(BackupRestoreComponent, DefaultDirOfTheDocumentsFolderReadsEmpty)
{
    struct Case
    {
        const char *name;
        QString value;
        QString stored;
    };
    const QString other = TestEnv::NewDir(QStringLiteral("other"));
    const Case cases[] = {
        {"documents", documents, QString()},
        {"documents, other letter case", documents.toUpper(), documents.toUpper() + QLatin1Char('/')},
        {"documents with slash", documents + QLatin1Char('/'), QString()},
        {"blanks", QStringLiteral("   "), QString()},
        {"another folder gets a slash", other, other + QLatin1Char('/')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        component.SetDefaultDir(c.value);
        EXPECT_EQ(component.DefaultDir(), c.stored);
        // The effective folder is never empty: it is the stored value, or else the documents
        // folder, and it ends with a slash in both cases.
        EXPECT_EQ(component.EffectiveDefaultDir(), c.stored.isEmpty() ? documents + QLatin1Char('/') : c.stored);
    }
}

TEST_F(BackupRestoreComponent, LastDirOfTheDefaultFolderReadsEmpty)
{
    const QString base = TestEnv::NewDir(QStringLiteral("base"));
    const QString other = TestEnv::NewDir(QStringLiteral("elsewhere"));
    // The default folder is set first because SetLastDir compares against it. The same path would
    // otherwise be an ordinary other folder and be stored.
    component.SetDefaultDir(base);
    struct Case
    {
        const char *name;
        QString value;
        QString stored;
    };
    const Case cases[] = {
        {"default folder", base, QString()},
        {"blanks", QStringLiteral(" "), QString()},
        {"another folder", other, other + QLatin1Char('/')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        component.SetLastDir(c.value);
        EXPECT_EQ(component.LastDir(), c.stored);
        // An empty last folder falls back to the default folder set above, not directly to the
        // documents folder.
        EXPECT_EQ(component.EffectiveLastDir(), c.stored.isEmpty() ? base + QLatin1Char('/') : c.stored);
    }
}

TEST_F(BackupRestoreComponent, FileNamesRelativeToTheDefaultFolder)
{
    // The slash belongs to the base, since the names below are joined to it directly.
    const QString base = TestEnv::NewDir(QStringLiteral("sicherung")) + QLatin1Char('/');
    component.SetDefaultDir(base);
    EXPECT_EQ(component.ExpandBackupFileName(QStringLiteral("x.bak")), base + QStringLiteral("x.bak"));
    // An absolute name is left alone in both directions; only names below the default folder are
    // shortened, subfolders included.
    EXPECT_EQ(component.ExpandBackupFileName(QStringLiteral("/anders/x.bak")), QStringLiteral("/anders/x.bak"));
    EXPECT_EQ(component.RelativeBackupFileName(base + QStringLiteral("alt/x.bak")), QStringLiteral("alt/x.bak"));
    EXPECT_EQ(component.RelativeBackupFileName(base + QStringLiteral("x.bak")), QStringLiteral("x.bak"));
    EXPECT_EQ(component.RelativeBackupFileName(QStringLiteral("/anders/x.bak")), QStringLiteral("/anders/x.bak"));
    // A sibling whose name merely starts like the default folder is not in it.
    const QString sibling = base.chopped(1) + QStringLiteral("X/x.bak");
    // The path is ".../sicherungX/x.bak". A comparison without the final slash would take it for a
    // file in ".../sicherung" and cut it in the middle of a folder name.
    EXPECT_EQ(component.RelativeBackupFileName(sibling), sibling);
}

TEST_F(BackupRestoreComponent, TheEnumeratorReachesEveryItem)
{
    // None, one and several items: the empty collection must end the loop at its first MoveNext.
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        // The component is shared by all three rounds, so items of the round before would spoil
        // the count.
        component.Databases().Clear();
        for (int i = 0; i < count; ++i)
            component.Databases().Add()->SetDatabaseName(QString::number(i));
        QStringList visited;
        // The enumerator starts before the first item, so MoveNext has to succeed before
        // GetCurrent is asked.
        TqorIBBRDatabasesEnumerator e(component.Databases());
        while (e.MoveNext())
            visited << e.GetCurrent()->DatabaseName();
        EXPECT_EQ(visited.size(), count);
    }
}

TEST_F(BackupRestoreComponent, ItemsFollowTheirDatabaseAndArchive)
{
    TqorIBBRDatabaseItem *item = component.Databases().Add();
    // Created on the heap because the test deletes it halfway to see how the item reacts.
    auto *database = new TQORIbDb();
    database->setObjectName(QStringLiteral("dbMandant"));
    item->SetDatabase(database);
    EXPECT_EQ(item->DatabaseName(), QStringLiteral("dbMandant")) << "an empty name shows the component name";
    // Differs from the component's name only in letter case and still counts as that name, so the
    // reading falls back to "dbMandant".
    item->SetDatabaseName(QStringLiteral("DBMANDANT"));
    EXPECT_EQ(item->DatabaseName(), QStringLiteral("dbMandant")) << "the component's own name is not stored";
    item->SetDatabaseName(QStringLiteral("Mandantendatenbank"));
    EXPECT_TRUE(item->IsUsable());

    // This archive dies at the end of the test body, before the fixture's component. By then the
    // item has let go of it, because setting the database again replaced it.
    TQORDBA archive;
    item->SetBelegArchiv(&archive);
    EXPECT_EQ(item->Database(), nullptr) << "an archive replaces the database";
    item->SetDatabase(database);
    EXPECT_EQ(item->BelegArchiv(), nullptr) << "a database replaces the archive";

    // The item does not own the database but must notice its end, or Database() would return a
    // dangling pointer. The name set explicitly outlives it, while the item, now without database
    // and archive, is no longer usable.
    delete database;
    EXPECT_EQ(item->Database(), nullptr);
    EXPECT_FALSE(item->IsUsable());
    EXPECT_EQ(item->DatabaseName(), QStringLiteral("Mandantendatenbank"));
}

TEST_F(BackupRestoreComponent, AssignCopiesSettingsAndItems)
{
    component.Support = true;
    component.MailRecipient = QStringLiteral("a@b.de");
    component.BurnDrive = QStringLiteral("D1");
    component.Databases().Add()->SetDatabaseName(QStringLiteral("A"));
    TqorIBBackupRestore copy;
    copy.Assign(component);
    EXPECT_TRUE(copy.Support);
    EXPECT_EQ(copy.MailRecipient, QStringLiteral("a@b.de"));
    EXPECT_EQ(copy.BurnDrive, QStringLiteral("D1"));
    // Asserted, not merely expected, because the next lines read item 0.
    ASSERT_EQ(copy.Databases().Count(), 1);
    EXPECT_EQ(copy.Databases().Item(0)->DatabaseName(), QStringLiteral("A"));
    // The items are copied and not shared: same name, different objects, so a later change to one
    // component leaves the other alone.
    EXPECT_NE(copy.Databases().Item(0), component.Databases().Item(0));
}
