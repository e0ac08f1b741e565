// Width groups of the styled label: the labels of one group on one parent
// share the width of the widest text + 20 pixels.

#include "framework/forms/tqorlabel.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Measures with the label's current font, so call it after any font change. The flags expand tabs
// and leave the ampersand of a mnemonic out of the width.
int TextWidth(const TQORLabel *label, const QString &text)
{
    return label->fontMetrics()
        .boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | Qt::TextShowMnemonic, text)
        .width();
}

// The parent owns the label and deletes it, so callers may drop the returned pointer.
TQORLabel *GroupLabel(QWidget *parent, int group, const QString &text)
{
    auto *label = new TQORLabel(parent);
    label->setText(text);
    label->SetGroupIndex(group);
    return label;
}

TEST(LabelGroups, AllTakeTheWidestTextPlusTwentyAndFollowWhenItShrinks)
{
    QWidget panel;
    const QString texts[] = {QStringLiteral("Ort"), QStringLiteral("Kostenstelle Nummer"), QStringLiteral("Lohnart")};
    TQORLabel *labels[3];
    for (int i = 0; i < 3; ++i)
        labels[i] = GroupLabel(&panel, 1, texts[i]);
    const int widest = TextWidth(labels[1], texts[1]) + 20;
    for (TQORLabel *label : labels)
        EXPECT_EQ(label->width(), widest);

    labels[1]->setText(QStringLiteral("K"));
    const int next = std::max(TextWidth(labels[0], texts[0]), TextWidth(labels[2], texts[2])) + 20;
    // Makes sure the group really has to become narrower; with equal widths the loop below would
    // pass even if nothing followed the change.
    ASSERT_LT(next, widest);
    for (TQORLabel *label : labels)
        EXPECT_EQ(label->width(), next);
}

TEST(LabelGroups, GroupsAreKeptApartByIndexAndByParent)
{
    QWidget panel;
    QWidget otherPanel;
    const QString longText = QStringLiteral("Ein recht langer Text");
    const QString shortText = QStringLiteral("Kurz");
    // a shares its parent with b and its index with c, both of which have the longer text. If
    // either the index or the parent were ignored, a would be too wide.
    TQORLabel *a = GroupLabel(&panel, 1, shortText);
    TQORLabel *b = GroupLabel(&panel, 2, longText);
    TQORLabel *c = GroupLabel(&otherPanel, 1, longText);
    EXPECT_EQ(a->width(), TextWidth(a, shortText) + 20);
    EXPECT_EQ(b->width(), TextWidth(b, longText) + 20);
    EXPECT_EQ(c->width(), TextWidth(c, longText) + 20);
}

TEST(LabelGroups, LargerFontWidensTheGroup)
{
    QWidget panel;
    TQORLabel *a = GroupLabel(&panel, 3, QStringLiteral("Name"));
    TQORLabel *b = GroupLabel(&panel, 3, QStringLiteral("Vorname"));
    const int before = b->width();
    QFont big = b->font();
    big.setPointSize(big.pointSize() * 3);
    // Only b gets the larger font, yet a must follow: the group width comes from each label
    // measured in its own font.
    b->setFont(big);
    EXPECT_EQ(b->width(), TextWidth(b, QStringLiteral("Vorname")) + 20);
    EXPECT_GT(b->width(), before);
    EXPECT_EQ(a->width(), b->width());
}

TEST(LabelGroups, LeavingTheGroupFreesTheWidth)
{
    QWidget panel;
    TQORLabel *a = GroupLabel(&panel, 1, QStringLiteral("Kurz"));
    GroupLabel(&panel, 1, QStringLiteral("Ein recht langer Text"));
    // Index 0 means no group. The width of 17 set next can stay only if the long text of the
    // former neighbour no longer determines it.
    a->SetGroupIndex(0);
    a->resize(17, a->height());
    EXPECT_EQ(a->width(), 17);

    a->SetGroupIndex(4);
    EXPECT_EQ(a->width(), TextWidth(a, QStringLiteral("Kurz")) + 20) << "a new group starts from its own text";
}

TEST(LabelGroups, AutosizeWithoutGroupFitsTheText)
{
    QWidget panel;
    auto *label = new TQORLabel(&panel);
    // Much too small for the text, so a label that resized itself on setText would be noticed.
    // Turning Autosize on must then fit it at once, without another text change.
    label->resize(5, 5);
    label->setText(QStringLiteral("Ein Text"));
    EXPECT_EQ(label->width(), 5) << "without Autosize the size stays";
    label->SetAutosize(true);
    EXPECT_EQ(label->size(), label->sizeHint());
}

} // namespace
