#pragma once
// A running program's surroundings for the login and the main window: a
// fresh copy of the client database named by the settings file of a private
// data folder, the data module opened on it (as dmDaten), and the
// process-wide names the start-up sets.

#include "app/start/tdmdaten.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorfolders.h"
#include "platform/vcl/tinifile.h"
#include "tests/app/start/tst_schema_database.h"

#include <QDir>

#include <gtest/gtest.h>

class ClientDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SchemaTest::NewClientDatabase(dbPath));
        dataDir = TestEnv::NewDir(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", dataDir.toLocal8Bit());
        ProgramDirName = QStringLiteral("QOR-Kolvarendaten");
        FormRegistryKeyPrefix = QStringLiteral("Software\\QOR-Software\\QOR-Kolvarendaten\\Formular\\");
        savedPrefix = TIBValueList::SectionPrefix;
        TIBValueList::SectionPrefix = QStringLiteral("KVR");
        TIniFile(TdmDaten::SettingsFileName()).WriteString(QStringLiteral("Database"), QStringLiteral("DatabaseName"), dbPath);
        dmDaten = new TdmDaten();
        ASSERT_TRUE(dmDaten->dbMandant->Connected()) << dmDaten->LastError().toStdString();
    }

    void TearDown() override
    {
        delete dmDaten;
        dmDaten = nullptr;
        TIBValueList::SectionPrefix = savedPrefix;
    }

    // Writes one key of the program's settings section, visible at once.
    static void WriteEinstellung(const QString &key, const QString &value)
    {
        TIBValueList store(dmDaten->dbMandant);
        store.WriteString(QStringLiteral("EINSTELLUNG"), key, value);
    }

    // Runs statements on the client database and commits them.
    void Exec(const QStringList &statements) const
    {
        DbTest::Session session(dbPath);
        for (const QString &statement : statements)
            session.Exec(statement);
        session.tr.Commit();
    }

    QString dbPath;
    QString dataDir;
    QString savedPrefix;
};
