// INI settings file: the Windows reading rules, safe rewriting.

#include "platform/vcl/exception.h"
#include "platform/vcl/tinifile.h"
#include "tests/support/exceptiontext.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// No fixture holds this text, so getting it back from ReadString means the entry was not found,
// while an empty string means it was found with no value.
const QString dflt = QStringLiteral("<default>");

// Mixed line ends, Windows-1252 bytes, comments, a duplicate section.
const QByteArray handWritten =
    "; Kommentar\r\n"
    "top=before any section\r\n"
    "[Database]\r\n"
    "DatabaseName = /srv/daten/KVR_DATEN.FB3 \r\n"
    "User=SYSDBA\r\n"
    "Password=\r\n"
    "; Hidden=geheim\r\n"
    "Quoted=\"  mit Blanks  \"\r\n"
    "Single='x'\r\n"
    "Mixed=\"x'\r\n"
    "Eq=a=b\r\n"
    "Tab=\tvalue\t\n"
    "Ort=K\xf6ln \x80\r\n"
    "no equals sign\r\n"
    "user=second of the same name\r\n"
    "\r\n"
    "  [ BackupRestore ]  \n"
    "LastDir=/home/user/Sicherung\n"
    "[Leer]\n"
    "[database]\n"
    "Count=0x1F\n";

// Gives a path in a folder made for this call. With the default argument the byte array is null
// and no file is written, which is how tests get a missing file; an empty but non-null array would
// still create an empty one.
QString NewIni(const QByteArray &content = QByteArray())
{
    const QString path = TestEnv::NewDir(QStringLiteral("ini")) + QStringLiteral("/QOR_kvr.ini");
    if (!content.isNull())
        TestEnv::WriteFile(path, content);
    return path;
}

// The mask 07777 drops the file type and keeps the permission bits with setuid, setgid and sticky.
// A failed stat gives -1, which equals no real mode, so the comparison fails instead of passing by
// chance.
int Mode(const QString &path)
{
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

TEST(IniFileTest, MissingFileGivesDefaults)
{
    const QString path = NewIni();
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("User"), QStringLiteral("SYSDBA")),
              QStringLiteral("SYSDBA"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 7), 7);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("A"), QStringLiteral("B"), true));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("B")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("A")).isEmpty());
    // Removing from a missing file has to be a quiet no-op: no exception, and no empty file
    // created on the way.
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("B"));
    ini.EraseSection(QStringLiteral("A"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Each row is one lookup against handWritten. Names match without regard to case or outer blanks,
// only the first section and the first key of a name count, and one matching pair of quotes is
// stripped: "  mit Blanks  " keeps its inner blanks, while "x' keeps both marks because they
// differ.
TEST(IniFileTest, ReadsByTheWindowsRules)
{
    TIniFile ini(NewIni(handWritten));
    const struct
    {
        const char *section;
        const char *ident;
        QString expected;
    } cases[] = {
        {"Database", "DatabaseName", QStringLiteral("/srv/daten/KVR_DATEN.FB3")},
        {"DATABASE", " databasename ", QStringLiteral("/srv/daten/KVR_DATEN.FB3")},
        {"database", "USER", QStringLiteral("SYSDBA")},
        {"Database", "Password", QString()},
        {"Database", "Hidden", dflt},
        {"Database", "; Hidden", dflt},
        {"Database", "Quoted", QStringLiteral("  mit Blanks  ")},
        {"Database", "Single", QStringLiteral("x")},
        {"Database", "Mixed", QStringLiteral("\"x'")},
        {"Database", "Eq", QStringLiteral("a=b")},
        {"Database", "Tab", QStringLiteral("value")},
        {"Database", "Ort", QStringLiteral("K\u00F6ln \u20AC")},
        {"Database", "no equals sign", dflt},
        {"Database", "Count", dflt}, // only in the second section of that name
        {"Database", "LastDir", dflt},
        {"backuprestore", "lastdir", QStringLiteral("/home/user/Sicherung")},
        {"", "top", dflt},
        {"Fehlt", "User", dflt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << '/' << c.ident);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.ident), dflt), c.expected);
        // Existence is derived from the expected text. Password= expects an empty string, which
        // differs from dflt, so the key must exist; "no equals sign" expects dflt, so it must not.
        EXPECT_EQ(ini.ValueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.ident)), c.expected != dflt);
    }
    // Names come in file order and in the file's own spelling. The comment line, the line without
    // an equals sign, the second "user" and Count from the later [database] are left out.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("database")),
              (QStringList{"DatabaseName", "User", "Password", "Quoted", "Single", "Mixed", "Eq", "Tab", "Ort"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("BACKUPRESTORE")));
    // [Leer] has a header but no keys, and that counts as not existing.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Leer")));
}

TEST(IniFileTest, IntegersAndFlags)
{
    // Covers both hex spellings, 0x1F as 31 and $ff as 255, and a sign with blanks around it. Text
    // that is no whole number falls back to the default: "0x" has no digits, 1.5 has a fraction
    // and 99999999999 does not fit an int.
    TIniFile ini(NewIni("[N]\nA=42\nB= -7 \nC=0x1F\nD=$ff\nE=abc\nF=\nG=99999999999\nH=+3\nI=1.5\nJ=0x\n"
                        "K=1\nL=0\nM=-1\nN=2\nO=ja\n"));
    const struct
    {
        const char *ident;
        int expected; // default is 1000
    } numbers[] = {{"A", 42},   {"B", -7},   {"C", 31},   {"D", 255},  {"E", 1000}, {"F", 1000},
                   {"G", 1000}, {"H", 3},    {"I", 1000}, {"J", 1000}, {"Z", 1000}};
    for (const auto &c : numbers) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("N"), QString::fromLatin1(c.ident), 1000), c.expected);
    }
    // Each flag is read with both defaults. Equal columns mean the stored number decided, with
    // every non-zero one true, such as -1 and 2; different columns mean the default came through,
    // as for "ja" and the missing Z.
    const struct
    {
        const char *ident;
        bool withTrue;
        bool withFalse;
    } flags[] = {{"K", true, true}, {"L", false, false}, {"M", true, true}, {"N", true, true},
                 {"O", true, false}, {"Z", true, false}};
    for (const auto &c : flags) {
        SCOPED_TRACE(c.ident);
        EXPECT_EQ(ini.ReadBool(QStringLiteral("N"), QString::fromLatin1(c.ident), true), c.withTrue);
        EXPECT_EQ(ini.ReadBool(QStringLiteral("N"), QString::fromLatin1(c.ident), false), c.withFalse);
    }
}

// The first write creates the file and the second adds to the section already there. The bytes are
// compared raw: one byte each for the umlaut (F6) and the euro sign (80), and CRLF line ends.
TEST(IniFileTest, NewFileIsPrivateWindowsText)
{
    const QString path = NewIni();
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("BackupRestore"), QStringLiteral("LastDir"), QStringLiteral("/home/K\u00F6ln \u20AC"));
    ini.WriteInteger(QStringLiteral("BackupRestore"), QStringLiteral("Count"), -12);
    EXPECT_EQ(TestEnv::ReadFile(path), QByteArray("[BackupRestore]\r\nLastDir=/home/K\xf6ln \x80\r\nCount=-12\r\n"));
    EXPECT_EQ(Mode(path), 0600);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("backuprestore"), QStringLiteral("count"), 0), -12);
    // No work file of the atomic write is left behind.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("QOR_kvr.ini")});
}

TEST(IniFileTest, RewritingKeepsEverythingElse)
{
    const QString path = NewIni(handWritten);
    // Starts with wider rights than a new file gets, so the 0600 check below shows that rewriting
    // narrows them and does not copy the old mode.
    chmod(QFile::encodeName(path).constData(), 0644);
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("BACKUPRESTORE"), QStringLiteral("lastdir"), QStringLiteral("/neu"));
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("Neu"), QStringLiteral(" eins "));
    // A null string is written as an empty value: the key is there afterwards and reads as empty,
    // not as the default.
    ini.WriteString(QStringLiteral("Zusatz"), QStringLiteral("Wert"), QString());
    QByteArray expected = handWritten;
    // Two steps, because handWritten mixes line ends. Replacing LF directly would turn an existing
    // CRLF into CR CR LF; folding all to LF first gives each line exactly one CRLF.
    expected.replace("\r\n", "\n").replace("\n", "\r\n");
    // The replaced line takes the caller's spelling of the key, but the section header keeps its
    // own spelling and blanks.
    expected.replace("LastDir=/home/user/Sicherung", "lastdir=/neu");
    // A new key goes after the last filled line of the first [Database], ahead of the blank line
    // that ends it, and not into the later [database]. Its blanks are stored as given and trimmed
    // only on reading, hence "eins" below.
    expected.replace("user=second of the same name\r\n", "user=second of the same name\r\nNeu= eins \r\n");
    expected += "[Zusatz]\r\nWert=\r\n";
    EXPECT_EQ(TestEnv::ReadFile(path), expected);
    EXPECT_EQ(Mode(path), 0600);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("Neu"), dflt), QStringLiteral("eins"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Zusatz"), QStringLiteral("Wert"), dflt), QString());
    // The first key of a name is replaced, the later one stays.
    ini.WriteString(QStringLiteral("Database"), QStringLiteral("User"), QStringLiteral("ADMIN"));
    const QByteArray after = TestEnv::ReadFile(path);
    // The leading CRLF ties the match to a whole line, and contains() is case-sensitive, so User
    // and user are told apart.
    EXPECT_TRUE(after.contains("\r\nUser=ADMIN\r\n"));
    EXPECT_TRUE(after.contains("\r\nuser=second of the same name\r\n"));
}

TEST(IniFileTest, DeleteKeyAndEraseSection)
{
    // Bare LF line ends serve as a marker: a rewrite turns them into CRLF, so unchanged bytes
    // prove that nothing was written.
    const QByteArray lf = "[A]\nx=1\ny=2\n[B]\nx=3\n[a]\nX=4\n";
    const QString path = NewIni(lf);
    TIniFile ini(path);
    // Nothing to remove: the file is not rewritten (it would get CRLF).
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("z"));
    ini.EraseSection(QStringLiteral("C"));
    EXPECT_EQ(TestEnv::ReadFile(path), lf);

    // Deleting reaches every section of that name, unlike reading, which stops at the first: both
    // x=1 under [A] and X=4 under [a] go. The emptied [a] header stays.
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    EXPECT_EQ(TestEnv::ReadFile(path), QByteArray("[A]\r\ny=2\r\n[B]\r\nx=3\r\n[a]\r\n"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("x")));

    // Erasing takes both sections of the name with their headers, and the comment line inside [A]
    // goes with them.
    TestEnv::WriteFile(path, "[A]\n; zu A\nx=1\n[B]\nx=3\n[a]\nX=4\n");
    ini.EraseSection(QStringLiteral("A"));
    EXPECT_EQ(TestEnv::ReadFile(path), QByteArray("[B]\r\nx=3\r\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), dflt), dflt);
}

// Two kinds of refusal: EConvertError for characters Windows-1252 cannot hold, and an Exception
// for text that would break the line structure. Either way the file must keep its bytes.
TEST(IniFileTest, RefusedTextChangesNothing)
{
    const QByteArray before = "[A]\r\nx=1\r\n";
    const QString path = NewIni(before);
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("\u0141\u00F3d\u017A")),
                 EConvertError);
    EXPECT_THROW(ini.WriteString(QStringLiteral("\u0141"), QStringLiteral("x"), QStringLiteral("1")), EConvertError);
    // Written as they stand, these would read back as something else. The first value would add a
    // [Database] section with a password line, "x=y" would become key x with a value starting at
    // y, and ";x" would turn into a comment.
    const struct
    {
        QString section;
        QString ident;
        QString value;
    } bad[] = {
        {QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1\r\n[Database]\r\nPassword=0")},
        {QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1\n")},
        {QStringLiteral("A"), QStringLiteral("x=y"), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral("[x"), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral(";x"), QStringLiteral("1")},
        {QStringLiteral("A"), QStringLiteral("x\ny"), QStringLiteral("1")},
        {QStringLiteral("A]B"), QStringLiteral("x"), QStringLiteral("1")},
        {QString(), QStringLiteral("x"), QStringLiteral("1")},
        {QStringLiteral("A\rB"), QStringLiteral("x"), QStringLiteral("1")},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(testing::Message() << c.section.toStdString() << '/' << c.ident.toStdString());
        EXPECT_THROW(ini.WriteString(c.section, c.ident, c.value), Exception);
    }
    // Checked once after all refusals, so a single partial write in any of them shows up here.
    EXPECT_EQ(TestEnv::ReadFile(path), before);

    // The same refusal with no file yet: a failed first write must not leave an empty one behind.
    const QString fresh = NewIni();
    EXPECT_THROW(TIniFile(fresh).WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("\u0141")),
                 EConvertError);
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

TEST(IniFileTest, ReadAndWriteFailuresThrowGermanMessages)
{
    const QString dir = TestEnv::NewDir();
    // A folder in place of the file: it exists but cannot be read.
    QDir().mkpath(dir + QStringLiteral("/QOR_kvr.ini"));
    TIniFile folder(dir + QStringLiteral("/QOR_kvr.ini"));
    const QString readError =
        TestEnv::ExceptionText([&] { folder.ReadString(QStringLiteral("A"), QStringLiteral("x"), dflt); });
    // Only the start of the message is compared; what follows it is left open and printed if the
    // check fails.
    EXPECT_TRUE(readError.startsWith(
        QStringLiteral("Die Einstellungsdatei \"%1/QOR_kvr.ini\" kann nicht gelesen werden").arg(dir)))
        << readError.toStdString();
    // Writing has to fail here too, as the existing content cannot be read and so could not be
    // kept.
    EXPECT_THROW(folder.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")), Exception);

    // The folder of the file is missing; it is not created.
    const QString path = dir + QStringLiteral("/fehlt/QOR_kvr.ini");
    // The object is built inside the lambda, so an exception from its constructor would be caught
    // as well.
    const QString writeError = TestEnv::ExceptionText(
        [&] { TIniFile(path).WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")); });
    EXPECT_TRUE(writeError.startsWith(
        QStringLiteral("Die Einstellungsdatei \"%1\" kann nicht geschrieben werden").arg(path)))
        << writeError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/fehlt")));
}

} // namespace
