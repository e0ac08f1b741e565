/*
 * Exercises a registry whose keys and values live in a settings file named in the constructor. A
 * test first opens a key, and the reads, writes and deletes that follow act on that key until
 * another is opened. Each value is stored with its type, which the typed readers check before they
 * return anything. One test writes to the same file through QSettings to plant values that
 * TRegistry itself would not produce.
 */
#include "platform/vcl/tregistry.h"

#include "tests/support/testenv.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Returns only a path and creates no file. Each test calls it once, so none sees the values of
// another.
QString StoreFile()
{
    return TestEnv::NewDir() + QStringLiteral("/registry.conf");
}

const QString formKey = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\TfrmMain");

} // namespace

TEST(TRegistry, ValuesKeepTheirType)
{
    // The writing object is destroyed before the second one opens the same file, so the values and
    // their types cannot come from the first object's memory.
    const QString file = StoreFile();
    {
        TRegistry registry(file);
        ASSERT_TRUE(registry.OpenKey(formKey, true));
        registry.WriteString(QStringLiteral("Text"), QStringLiteral("Grüße: 5"));
        registry.WriteInteger(QStringLiteral("Number"), -5);
        registry.WriteBool(QStringLiteral("Flag"), true);
        // The length is given because the data begins with a zero byte, at which a plain C string
        // would end.
        registry.WriteBinaryData(QStringLiteral("Data"), QByteArray("\x00\x01\xff", 3));
        registry.CloseKey();
    }
    TRegistry registry(file);
    ASSERT_TRUE(registry.OpenKeyReadOnly(formKey));
    EXPECT_EQ(registry.GetDataType(QStringLiteral("Text")), TRegDataType::rdString);
    EXPECT_EQ(registry.GetDataType(QStringLiteral("Number")), TRegDataType::rdInteger);
    // Flags have no type of their own and are reported as integers.
    EXPECT_EQ(registry.GetDataType(QStringLiteral("Flag")), TRegDataType::rdInteger);
    EXPECT_EQ(registry.GetDataType(QStringLiteral("Data")), TRegDataType::rdBinary);
    EXPECT_EQ(registry.GetDataType(QStringLiteral("Missing")), TRegDataType::rdUnknown);
    EXPECT_EQ(registry.ReadString(QStringLiteral("Text")), QStringLiteral("Grüße: 5"));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Number")), -5);
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("Flag")));
    EXPECT_EQ(registry.ReadBinaryData(QStringLiteral("Data")), QByteArray("\x00\x01\xff", 3));
}

// No reader converts: the text "10" is not parsed as a number, and four zero bytes, the size of an
// int, are not taken as false.
TEST(TRegistry, ReadingAnotherTypeThrows)
{
    TRegistry registry(StoreFile());
    ASSERT_TRUE(registry.OpenKey(formKey, true));
    registry.WriteInteger(QStringLiteral("Number"), 16);
    registry.WriteString(QStringLiteral("Text"), QStringLiteral("10"));
    registry.WriteBinaryData(QStringLiteral("Data"), QByteArray(4, '\0'));
    EXPECT_THROW(registry.ReadBinaryData(QStringLiteral("Number")), ERegistryException);
    EXPECT_THROW(registry.ReadString(QStringLiteral("Number")), ERegistryException);
    EXPECT_THROW(registry.ReadInteger(QStringLiteral("Text")), ERegistryException);
    EXPECT_THROW(registry.ReadBool(QStringLiteral("Data")), ERegistryException);
    EXPECT_THROW(registry.ReadInteger(QStringLiteral("Missing")), ERegistryException);
    EXPECT_THROW(registry.ReadBinaryData(QStringLiteral("Missing")), ERegistryException);
    // A missing string reads as empty, whereas a missing integer or binary value throws.
    EXPECT_EQ(registry.ReadString(QStringLiteral("Missing")), QString());
}

TEST(TRegistry, DamagedBinaryValueThrows)
{
    const QString file = StoreFile();
    // Three hex digits do not make whole bytes. The temporary QSettings saves when it is destroyed
    // at the end of the statement, before the registry opens the file.
    QSettings(file, QSettings::NativeFormat).setValue(QStringLiteral("Key/Data"), QStringLiteral("hex:0a0"));
    TRegistry registry(file);
    ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("Key")));
    EXPECT_THROW(registry.ReadBinaryData(QStringLiteral("Data")), ERegistryException);
    // A value someone wrote without a type tag is of no known type.
    QSettings(file, QSettings::NativeFormat).setValue(QStringLiteral("Key/Plain"), 5);
    // A missing value gives the same answer, so rdUnknown alone does not tell the two apart.
    EXPECT_EQ(registry.GetDataType(QStringLiteral("Plain")), TRegDataType::rdUnknown);
}

TEST(TRegistry, KeysAndPaths)
{
    TRegistry registry(StoreFile());
    EXPECT_FALSE(registry.OpenKey(formKey, false));
    EXPECT_FALSE(registry.OpenKeyReadOnly(formKey));
    // With no key open, asking is harmless and gives false, but writing throws.
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("Bounds")));
    EXPECT_THROW(registry.WriteInteger(QStringLiteral("Bounds"), 1), ERegistryException);

    ASSERT_TRUE(registry.OpenKey(formKey, true));
    registry.WriteInteger(QStringLiteral("Left"), 1);
    // "\" and "/" separate the same groups; a leading separator changes nothing.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("\\Software/QOR-Software\\QOR-Kolvarendaten/Formular/TfrmMain\\"), false));
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Left")), 1);
    EXPECT_TRUE(registry.KeyExists(QStringLiteral("Software\\QOR-Software")));
    EXPECT_FALSE(registry.KeyExists(QStringLiteral("Software\\QOR-Software\\Anderes")));
    // Paths start at the root, not at the open key; taken relative to the form key, this one would
    // not exist and OpenKey would return false.
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\QOR-Software"), false));
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("Left")));
}

TEST(TRegistry, ReadOnlyKeyRefusesChanges)
{
    TRegistry registry(StoreFile());
    ASSERT_TRUE(registry.OpenKey(formKey, true));
    registry.WriteBool(QStringLiteral("Flag"), false);
    ASSERT_TRUE(registry.OpenKeyReadOnly(formKey));
    EXPECT_FALSE(registry.ReadBool(QStringLiteral("Flag")));
    // On a read-only key a write throws, while a delete only returns false and leaves the value,
    // as the successful delete below shows.
    EXPECT_THROW(registry.WriteBool(QStringLiteral("Flag"), true), ERegistryException);
    EXPECT_FALSE(registry.DeleteValue(QStringLiteral("Flag")));

    ASSERT_TRUE(registry.OpenKey(formKey, false));
    EXPECT_TRUE(registry.DeleteValue(QStringLiteral("Flag")));
    EXPECT_FALSE(registry.ValueExists(QStringLiteral("Flag")));
    EXPECT_FALSE(registry.DeleteValue(QStringLiteral("Flag")));
}
