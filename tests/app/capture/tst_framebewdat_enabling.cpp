// The employee's rows opened again (as a renewed connection or a reload
// opens them) leave the frame's actions as they were: none of them is
// disabled and enabled on the way, which would paint their buttons for
// nothing.

#include "tests/app/capture/tst_framebewdat_rows_fixture.h"

#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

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

} // namespace
