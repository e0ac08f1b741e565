// The employee's rows opened again (as a renewed connection or a reload
// opens them) leave the frame's actions as they were: none of them is
// disabled and enabled on the way, which would paint their buttons for
// nothing. A switch to another employee touches only what it changes: an
// editor whose text stays is not written, a widget whose enabled state
// ends as it began gets no change, a caption is not painted with its
// editor.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include "framework/edits/tdbmemo.h"
#include "framework/forms/tqorlabel.h"

#include <QHash>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolBar>

#include <memory>
#include <vector>

namespace {

// Counts the enabled-state changes and the paints of every widget it
// watches.
class TWidgetEvents : public QObject
{
public:
    void Watch(QWidget *root)
    {
        root->installEventFilter(this);
        for (QWidget *child : root->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    QHash<QObject *, int> Enablings;
    QHash<QObject *, int> Paints;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            ++Enablings[watched];
        else if (event->type() == QEvent::Paint)
            ++Paints[watched];
        return false;
    }
};

class SwitchPaintsTest : public RowsTest
{
protected:
    // 1001 and 1002 each with two rows, alike but for the hours (8 and 4).
    void SetUp() override
    {
        RowsTest::SetUp();
        for (const qint64 id : {900, 902}) {
            StoreRow(id, 51);
            Exec({QStringLiteral("insert into KVR_BEWDAT (ID, PERSONALNUMMER, AMONAT, ANFANGSDATUM, ENDDATUM, "
                                 "KOSTENSTELLE, LOHNART, ARBEITSTAGE, ARBEITSSTUNDEN, VERGUETUNG, UEBERSTUNDEN, "
                                 "UEBERSTUNDENZUSCHLAG, MANDANTID, IMPORTIERT, GEAENDERT) values (%1, 102, 72, "
                                 "'2014-02-03', '2014-02-07', 51, 81, 1, 4, 12.5, 0, 0, 5, 0, '2014-02-10 08:00')")
                      .arg(id + 1)});
        }
        ChoosePerson(QStringLiteral("1001"));
        ASSERT_EQ(Rows()->RecordCount(), 2);
        ASSERT_TRUE(frame()->panelEingabe->isEnabled());
    }

    // The panel's data-bound editors and the note, each with a spy on its
    // text.
    std::vector<std::pair<QWidget *, std::unique_ptr<QSignalSpy>>> TextSpies() const
    {
        std::vector<std::pair<QWidget *, std::unique_ptr<QSignalSpy>>> spies;
        for (QLineEdit *edit : frame()->panelEingabe->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
            spies.emplace_back(edit, std::make_unique<QSignalSpy>(edit, &QLineEdit::textChanged));
        spies.emplace_back(frame()->memoInfo,
                           std::make_unique<QSignalSpy>(frame()->memoInfo, &QPlainTextEdit::textChanged));
        return spies;
    }

    // 1002 chosen from the pick list that F3 opens in the number edit.
    void PickPerson1002() const
    {
        frame()->edtPersonalNr->setFocus();
        bool driven = false;
        PickNextFromList(QStringLiteral("1002"), &driven);
        Press(Qt::Key_F3);
        EXPECT_TRUE(driven);
        Activate(main.get());
        QCoreApplication::processEvents();
    }
};

TEST_F(SwitchPaintsTest, ASwitchWritesOnlyTheEditorsWhoseTextChanges)
{
    const struct
    {
        const char *way;
        std::function<void()> to1002;
    } cases[] = {
        {"typed and confirmed with Enter", [this] { ChoosePerson(QStringLiteral("1002")); }},
        {"picked from the list", [this] { PickPerson1002(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        ChoosePerson(QStringLiteral("1001"));
        ASSERT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Muster, Max"));
        const auto spies = TextSpies();
        c.to1002();
        ASSERT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Beispiel, Erika"));
        for (const auto &[editor, spy] : spies) {
            SCOPED_TRACE(editor->objectName().toStdString());
            EXPECT_EQ(spy->count(), editor->objectName() == QLatin1String("edtARBEITSSTUNDEN") ? 1 : 0);
        }
        EXPECT_EQ(F("ARBEITSSTUNDEN")->AsFloat(), 4);
        EXPECT_EQ(frame()->Editor(QStringLiteral("ARBEITSSTUNDEN"))->property("text").toString(),
                  F("ARBEITSSTUNDEN")->DisplayText());
    }
}

TEST_F(SwitchPaintsTest, AnEmployeePickedFromTheListTouchesNoWidgetWhoseStateStaysAndPaintsNoCaption)
{
    TWidgetEvents events;
    events.Watch(frame());
    for (QToolBar *bar : main->findChildren<QToolBar *>())
        events.Watch(bar);
    QAction *const actions[] = {frame()->actAnlegen, frame()->actBearbeiten, frame()->actLoeschen,
                                frame()->actVorlage, frame()->actSpeichern, frame()->actVerwerfen};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAction *action : actions)
        spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::changed));
    PickPerson1002();
    ASSERT_EQ(frame()->edtPersonalName->text(), QStringLiteral("Beispiel, Erika"));
    EXPECT_TRUE(frame()->panelEingabe->isEnabled());
    EXPECT_TRUE(frame()->actBearbeiten->isEnabled());
    for (auto it = events.Enablings.cbegin(); it != events.Enablings.cend(); ++it)
        ADD_FAILURE() << it.key()->objectName().toStdString() << " got " << it.value() << " enabled-state changes";
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(actions[i]->objectName().toStdString());
        EXPECT_EQ(spies[i]->count(), 0);
    }
    // The hours' editor shows another text, the first editor takes the
    // focus; their captions and the names beside them stay unpainted.
    QWidget *hours = frame()->Editor(QStringLiteral("ARBEITSSTUNDEN"));
    ASSERT_GT(events.Paints.value(hours), 0) << "the window paints";
    for (TQORLabel *label : frame()->panelEingabe->findChildren<TQORLabel *>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(events.Paints.value(label), 0);
    }
}

TEST_F(RowsTest, OpeningTheRowsOnShowAgainTouchesNoAction)
{
    StoreRow(900, 51);
    ChoosePerson(QStringLiteral("1001"));
    ASSERT_EQ(Rows()->RecordCount(), 1);
    QAction *const actions[] = {frame()->actAnlegen, frame()->actBearbeiten, frame()->actLoeschen,
                                frame()->actVorlage, frame()->actSpeichern, frame()->actVerwerfen};
    std::vector<bool> before;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAction *action : actions) {
        before.push_back(action->isEnabled());
        spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::changed));
    }
    ASSERT_TRUE(frame()->OpenBewegdaten(QStringLiteral("1001")));
    ASSERT_EQ(Rows()->RecordCount(), 1);
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        SCOPED_TRACE(actions[i]->objectName().toStdString());
        EXPECT_EQ(actions[i]->isEnabled(), before[i]);
        EXPECT_EQ(spies[i]->count(), 0);
    }
}

// The switch holds back what the close shows only until the rows are open
// again: a number nobody has leaves nothing of the employee before on show.
TEST_F(SwitchPaintsTest, ANumberNotFoundLeavesNoEditorNameOrNoteOfTheEmployeeBefore)
{
    Exec({QStringLiteral("insert into KVR_BENACHRICHTIGUNGEN (ID, PERSONALID, ABRECHNUNGSMONATID, NACHRICHT) "
                         "values (61, 101, 72, 'Krank')")});
    ChoosePerson(QStringLiteral("1002"));
    ChoosePerson(QStringLiteral("1001"));
    ASSERT_EQ(frame()->memoInfo->toPlainText(), QStringLiteral("Krank"));
    QList<TQORLabel *> names;
    for (const char *name : {"lbldbKOSTENSTELLE", "lbldbLOHNART"}) {
        names << frame()->panelEingabe->findChild<TQORLabel *>(QLatin1String(name));
        ASSERT_TRUE(names.last() && !names.last()->text().isEmpty()) << name;
    }
    ChoosePerson(QStringLiteral("9999"));
    ASSERT_EQ(messages.Last().Text(), QStringLiteral("Personalnummer ist nicht vorhanden."));
    for (QLineEdit *edit : frame()->panelEingabe->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_EQ(edit->text(), QString());
    }
    for (TQORLabel *name : names) {
        SCOPED_TRACE(name->objectName().toStdString());
        EXPECT_EQ(name->text(), QString());
    }
    EXPECT_EQ(frame()->memoInfo->toPlainText(), QString());
}

} // namespace
