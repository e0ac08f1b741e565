// Wage types typed into the capture frame's editor and left by Tab: a number
// of the current client is taken with its key, name, booking kind and
// factor, whatever another client holds under it; one that names none of
// the client's wage types is refused with the editor's message, the focus
// staying with the text, and the row keeps no part of it.

#include "platform/vcl/tbcdfield.h"
#include "tests/app/capture/tst_framebewdat_panel_fixture.h"

namespace {

struct TTypedWageType
{
    const char *Name;
    const char *Typed;
    qint64 Key; // 0: refused
    const char *Label;
    const char *Buchart;
    qint64 Faktor; // scaled by 100
};

class TypedWageTypeTest : public PanelTypingTest, public ::testing::WithParamInterface<TTypedWageType>
{
};

const TTypedWageType TypedWageTypes[] = {
    {"OfTheClient", "1", 81, "Stundenlohn", "STD", 0},
    {"WithAFactor", "3", 83, "Zulage", "STD", 125},
    {"PaddedByTheEditor", "2", 82, "Gehalt", "G", 0},
    {"WithBlanksAround", " 2 ", 82, "Gehalt", "G", 0},
    {"OnlyOfAnotherClient", "7", 0, "", "", 0},
    {"NoneAtAll", "9", 0, "", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Typed, TypedWageTypeTest, ::testing::ValuesIn(TypedWageTypes),
                         [](const auto &param) { return std::string(param.param.Name); });

TEST_P(TypedWageTypeTest, IsTakenWithWhatTheWageNeedsOrRefused)
{
    const TTypedWageType &c = GetParam();
    Exec({QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                         "values (83, '         3', 'Zulage', 'Brutto', 'STD', 1.25, 5)"),
          QStringLiteral("insert into KVR_LOHNART (ID, LOHNART, BEZEICHNUNG, BEZUGSART, BUCHART, FAKTOR, MANDANTID) "
                         "values (187, '         7', 'Fremd', 'Brutto', 'STD', 0, 6)")});
    Enter("LOHNART");
    Type(QString::fromLatin1(c.Typed));
    Press(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(PanelLabel(QStringLiteral("lbldbLOHNART"))->text(), QString::fromUtf8(c.Label));
    if (c.Key == 0) {
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Last().Text(),
                  QStringLiteral("Die Eingabe \"%1\" ist nicht korrekt.").arg(QString::fromLatin1(c.Typed)));
        EXPECT_EQ(QApplication::focusWidget(), Editor("LOHNART"));
        EXPECT_EQ(static_cast<QLineEdit *>(Editor("LOHNART"))->text(), QString::fromLatin1(c.Typed));
        EXPECT_TRUE(Field("LOHNARTNUMMER")->IsNull());
        EXPECT_TRUE(Field("LOHNART")->IsNull());
        EXPECT_TRUE(Field("BUCHART")->IsNull());
        return;
    }
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(Field("LOHNART")->AsLargeInt(), c.Key);
    EXPECT_EQ(Field("LOHNARTNUMMER")->AsString().trimmed(), QString::fromLatin1(c.Typed).trimmed());
    EXPECT_EQ(Field("BUCHART")->AsString(), QString::fromLatin1(c.Buchart));
    EXPECT_EQ(static_cast<TBCDField *>(Field("FAKTOR"))->AsScaled(), c.Faktor);
}

} // namespace
