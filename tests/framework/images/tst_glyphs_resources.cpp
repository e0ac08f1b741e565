// The shipped pictures: every row of the resource table loads in every size
// it promises, and every resource name the program's sources use is a row.

#include "framework/images/qorbmpresources.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

QSet<QString> TableNames()
{
    QSet<QString> names;
    for (const TGlyphResourceFile &row : GlyphResourceFiles())
        names.insert(QString::fromLatin1(row.Name));
    return names;
}

// A name is known when it is a row, or a size variant of a row that has them.
bool IsKnownName(const QString &name)
{
    for (const TGlyphResourceFile &row : GlyphResourceFiles()) {
        const QString rowName = QString::fromLatin1(row.Name);
        if (name == rowName)
            return true;
        if (row.SizeVariants && (name == rowName + "_24" || name == rowName + "_32"))
            return true;
    }
    return false;
}

} // namespace

TEST(GlyphResources, EveryTableRowLoadsInEveryPromisedSize)
{
    ASSERT_FALSE(GlyphResourceFiles().empty());
    for (const TGlyphResourceFile &row : GlyphResourceFiles()) {
        const QString name = QString::fromLatin1(row.Name);
        SCOPED_TRACE(name.toStdString());
        QImage plain(ResourceFilePath(ProgramResourceModule, name, RT_PNG));
        ASSERT_FALSE(plain.isNull());
        EXPECT_EQ(plain.size(), QSize(row.Pixels, row.Pixels));

        QImage loaded;
        ASSERT_TRUE(LoadPngResource(loaded, name, row.Pixels));
        EXPECT_EQ(loaded.width(), row.SizeVariants ? std::min(row.Pixels, 16) : row.Pixels);
        if (!row.SizeVariants)
            continue;
        for (const int size : {24, 32}) {
            SCOPED_TRACE(size);
            QImage variant;
            ASSERT_TRUE(LoadPngResource(variant, name, size));
            EXPECT_EQ(variant.size(), QSize(size, size));
            EXPECT_TRUE(variant.hasAlphaChannel());
        }
    }
}

TEST(GlyphResources, TableHasNoDuplicateRows)
{
    EXPECT_EQ(TableNames().size(), qsizetype(GlyphResourceFiles().size()));
}

TEST(GlyphResources, EveryStandardGlyphIsInTheTable)
{
    for (int id = 0; id < GlyphIdCount; ++id) {
        const QString name = GetGlyphResourceName(id);
        SCOPED_TRACE(id);
        if (id == bmpNone || id == bmpUnPack)
            EXPECT_TRUE(name.isEmpty());
        else
            EXPECT_TRUE(TableNames().contains(name)) << name.toStdString();
    }
}

TEST(GlyphResources, EveryResourceNameInTheSourcesIsInTheTable)
{
    // Resource names are upper-case words that begin with BTN or end with
    // their size; image lists write them with a trailing ",1" and glyph numbers.
    static const QRegularExpression literal(
        QStringLiteral("\"((?:BTN[A-Z0-9_]*)|(?:[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)*_(?:16|24|32|48)))(?:,[0-9]+)*\""));
    int scanned = 0;
    QStringList unknown;
    for (const char *folder : {"platform", "framework", "app", "exchange", "bench"}) {
        QDirIterator files(QStringLiteral(KVR_SOURCE_DIR "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            ++scanned;
            const QString text = QString::fromUtf8(file.readAll());
            auto matches = literal.globalMatch(text);
            while (matches.hasNext()) {
                const QString name = matches.next().captured(1);
                if (!IsKnownName(name))
                    unknown << name + " in " + path;
            }
        }
    }
    EXPECT_GT(scanned, 0);
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join('\n').toStdString();
}
