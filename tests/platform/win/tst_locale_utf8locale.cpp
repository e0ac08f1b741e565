// The character set of a program started under any locale: LC_CTYPE is
// UTF-8 afterwards, and every other category is what the environment made
// it, also when LC_ALL named a locale of another character set. A second
// run of this test program is the program; the locale tool it starts shows
// what it and its children get.

#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// "1" in the child; its environment is the case's.
const char *const ChildVariable = "KVR_TEST_LOCALE";

// A folder with the German locales in ISO-8859-1 and UTF-8, made by the
// system's tool from its sources; empty when it cannot make them.
QString GermanLocales()
{
    const QString dir = TestEnv::NewDir(QStringLiteral("locales"));
    for (const char *charmap : {"ISO-8859-1", "UTF-8"}) {
        QProcess tool;
        tool.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                 QLatin1String(charmap),
                                                 dir + QStringLiteral("/de_DE.") + QLatin1String(charmap)});
        if (!tool.waitForFinished(120000) || !QDir(dir + QStringLiteral("/de_DE.") + QLatin1String(charmap)).exists())
            return QString();
    }
    return dir;
}

// What the lines of LocaleLines say: each category (and LANG, LC_ALL) with
// its value, quotes taken off, and the character set as "charmap".
QMap<QString, QString> Categories(const QString &output)
{
    QMap<QString, QString> categories;
    for (QString line : output.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("@locale ")))
            continue;
        line = line.mid(8);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            categories.insert(QStringLiteral("charmap"), line);
            continue;
        }
        QString value = line.mid(equals + 1);
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')) && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        categories.insert(line.left(equals), value);
    }
    return categories;
}

// What the locale tool run in Environment shows, the categories and then
// the character set, each line behind "@locale ".
QString LocaleLines(const QProcessEnvironment &environment)
{
    QString lines;
    for (const QStringList &arguments : {QStringList(), QStringList{QStringLiteral("charmap")}}) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("locale"), arguments);
        EXPECT_TRUE(tool.waitForFinished(30000));
        for (const QString &line : QString::fromLocal8Bit(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (!line.isEmpty())
                lines += QStringLiteral("@locale ") + line + QLatin1Char('\n');
        }
    }
    return lines;
}

TEST(Utf8Locale, OnlyTheCharacterSetBecomesUtf8)
{
    const QString locales = GermanLocales();
    ASSERT_FALSE(locales.isEmpty()) << "localedef could not make the German locales";
    const struct
    {
        const char *name;
        const char *lang;
        const char *all;
        const char *ctype;
        const char *utf8; // LC_CTYPE afterwards: the locale's own UTF-8 form
    } cases[] = {
        {"no locale at all", nullptr, nullptr, nullptr, "C.UTF-8"},
        {"LANG C", "C", nullptr, nullptr, "C.UTF-8"},
        {"LC_ALL C", nullptr, "C", nullptr, "C.UTF-8"},
        {"a UTF-8 LANG", "de_DE.UTF-8", nullptr, nullptr, "de_DE.UTF-8"},
        {"a UTF-8 LC_ALL", "C", "de_DE.UTF-8", nullptr, "de_DE.UTF-8"},
        {"an 8-bit LANG", "de_DE.ISO-8859-1", nullptr, nullptr, "de_DE.UTF-8"},
        {"an 8-bit LC_ALL", nullptr, "de_DE.ISO-8859-1", nullptr, "de_DE.UTF-8"},
        {"an 8-bit LC_ALL over a UTF-8 LANG", "de_DE.UTF-8", "de_DE.ISO-8859-1", nullptr, "de_DE.UTF-8"},
        {"an 8-bit LC_ALL over a UTF-8 LC_CTYPE", "C", "de_DE.ISO-8859-1", "C.UTF-8", "de_DE.UTF-8"},
        {"an 8-bit LC_CTYPE beside a UTF-8 LANG", "de_DE.UTF-8", nullptr, "de_DE.ISO-8859-1", "de_DE.UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_MONETARY",
                                     "LC_NUMERIC", "LC_TIME", "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
                                     "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
            environment.remove(QLatin1String(variable));
        environment.insert(QStringLiteral("LOCPATH"), locales);
        const auto set = [&](const char *variable, const char *value) {
            if (value)
                environment.insert(QLatin1String(variable), QLatin1String(value));
        };
        set("LANG", c.lang);
        set("LC_ALL", c.all);
        set("LC_CTYPE", c.ctype);
        const QMap<QString, QString> before = Categories(LocaleLines(environment));

        auto child = std::make_unique<QProcess>();
        environment.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->setStandardInputFile(QProcess::nullDevice());
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=Utf8LocaleChild.ShowsItsLocale")});
        ASSERT_TRUE(child->waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child->readAll());
        const QMap<QString, QString> after = Categories(output);
        ASSERT_TRUE(after.contains(QStringLiteral("LC_NUMERIC"))) << output.toStdString();
        EXPECT_EQ(after.value(QStringLiteral("charmap")), QStringLiteral("UTF-8")) << output.toStdString();
        EXPECT_EQ(after.value(QStringLiteral("LC_CTYPE")), QLatin1String(c.utf8)) << output.toStdString();
        for (auto category = before.constBegin(); category != before.constEnd(); ++category) {
            if (category.key() == QLatin1String("LC_CTYPE") || category.key() == QLatin1String("LC_ALL")
                || category.key() == QLatin1String("charmap"))
                continue;
            EXPECT_EQ(after.value(category.key()), category.value()) << category.key().toStdString();
        }
        if (before.value(QStringLiteral("charmap")) == QLatin1String("UTF-8")) {
            EXPECT_EQ(after, before) << "a UTF-8 locale stays as it is";
        }
    }
}

// The program's side of the test above: its start made the locale what it
// is, and its locale tool shows it; skipped in an ordinary run.
TEST(Utf8LocaleChild, ShowsItsLocale)
{
    if (qEnvironmentVariable(ChildVariable) != QLatin1String("1"))
        GTEST_SKIP() << "runs only as the child of OnlyTheCharacterSetBecomesUtf8";
    std::printf("%s", qPrintable(LocaleLines(QProcessEnvironment::systemEnvironment())));
    std::fflush(stdout);
}

} // namespace
