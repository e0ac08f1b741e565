// The incremental search of the extended edit: the search runs after the
// pause in typing, the list shows at most SearchItems lines, Up/Down/Enter
// pick a hit's column, Esc gives the entry text back.

#include "framework/core/tqorclock.h"
#include "framework/edits/teditex.h"
#include "framework/edits/tlistboxme.h"
#include "tests/framework/edits/tst_editex_window.h"

#include <map>
#include <memory>

namespace {

// Time that moves only when the test says so; a ticker runs each time its
// interval has passed again.
class StepClock : public TQORClock
{
public:
    // SetCurrent hands back the clock that was in force, and the destructor reinstates it, so the
    // stepped time ends with the test.
    StepClock() : FPrevious(TQORClock::SetCurrent(this)) {}
    ~StepClock() override { TQORClock::SetCurrent(FPrevious); }

    qint64 NowMSecs() const override { return FNow; }

    // The handle is an empty QObject whose address serves as the ticker's key. The caller stops
    // the ticker by destroying the handle. The connected lambda holds this clock, so a handle must
    // go before the clock does.
    std::unique_ptr<QObject> StartTicks(int intervalMs, TTick tick) override
    {
        auto handle = std::make_unique<QObject>();
        QObject *key = handle.get();
        FTickers[key] = {intervalMs, FNow + intervalMs, std::move(tick)};
        QObject::connect(key, &QObject::destroyed, [this, key] { FTickers.erase(key); });
        return handle;
    }

    // Moves time in one jump, and a ticker runs at most once per call however many intervals fit
    // into it.
    void Advance(qint64 ms)
    {
        FNow += ms;
        // A tick may drop its own handle or start another ticker, which changes FTickers, so the
        // loop walks a copy. The copy also keeps the running callable alive if its entry is erased
        // meanwhile.
        const auto tickers = FTickers;
        for (const auto &[key, ticker] : tickers) {
            // Looked up afresh because an earlier tick of this round may have removed the ticker.
            auto running = FTickers.find(key);
            if (running != FTickers.end() && running->second.due <= FNow) {
                // Moved on before the tick runs, since the tick may erase the entry and leave the
                // iterator invalid. Counting goes on from the old due time: 500 becomes 1000 even
                // when the clock already stands at 600.
                running->second.due += running->second.interval;
                ticker.tick();
            }
        }
    }

private:
    struct TTicker
    {
        int interval;
        qint64 due;
        TTick tick;
    };

    TQORClock *FPrevious;
    qint64 FNow = 0;
    std::map<QObject *, TTicker> FTickers;
};

class EditExSearchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        w.edit->SetAutoSearch(true);
        // Columns count from 0 and are split by tabs, so index 1 of the hit "2", tab, "Ma-2" is
        // "Ma-2".
        w.edit->SetSearchFieldIndex(1);
        w.edit->OnSearch = [this](QObject *, bool &show, QStringList &hits) {
            ++searches;
            lastSearched = w.edit->text();
            for (int i = 1; i <= hitCount; ++i)
                hits << QStringLiteral("%1\t%2-%1").arg(i).arg(w.edit->text());
            // Set even when there are no hits, so a closed list then comes from the edit's own
            // rule and not from a refusal here.
            show = true;
        };
    }
    // The pause in typing that starts the search.
    void Pause() { clock.Advance(w.edit->SearchInterval()); }
    int VisibleLines() const
    {
        // The list is used without a null check, so a test has to assert that it is open first.
        const TListBoxMe *list = w.edit->SearchList();
        return (list->height() - 5) / list->ItemHeight();
    }

    // Declared before the window, so the edit is built with this clock in force and is gone before
    // FTickers is destroyed.
    StepClock clock;
    EditWindow<TEditEx> w;
    int hitCount = 3;
    int searches = 0;
    QString lastSearched;
};

} // namespace

TEST_F(EditExSearchTest, SearchRunsAfterThePauseNotWhileTyping)
{
    w.Enter();
    w.Type(QStringLiteral("Mei"));
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(w.edit->SearchList(), nullptr);
    Pause();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(lastSearched, QStringLiteral("Mei"));
    ASSERT_NE(w.edit->SearchList(), nullptr);
    EXPECT_TRUE(w.edit->SearchList()->isVisible());
    // The same text (in any case) is not searched again.
    w.edit->DoSearch();
    EXPECT_EQ(searches, 1);
}

TEST_F(EditExSearchTest, ThePauseIsHalfASecondAndEveryKeyStartsItAnew)
{
    EXPECT_EQ(w.edit->SearchInterval(), 500);
    w.Enter();
    w.Type(QStringLiteral("M"));
    // The clock goes 0, 499, 998, 999. "M" alone would be due at 500, but "e" at 499 moves that to
    // 999.
    clock.Advance(499);
    w.Type(QStringLiteral("e"));
    clock.Advance(499);
    EXPECT_EQ(searches, 0) << "the second key started the pause again";
    clock.Advance(1);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(lastSearched, QStringLiteral("Me"));
    clock.Advance(5000);
    EXPECT_EQ(searches, 1) << "one pause, one search";
}

TEST_F(EditExSearchTest, TheListShowsAtMostSearchItemsLines)
{
    const struct
    {
        int hits;
        int lines;
    } cases[] = {{25, 10}, {3, 3}, {10, 10}};
    w.Enter();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hits);
        hitCount = c.hits;
        // The text grows to "a", "aa", "aaa", because an unchanged text would not be searched
        // again.
        w.Type(QStringLiteral("a"));
        Pause();
        ASSERT_NE(w.edit->SearchList(), nullptr);
        EXPECT_EQ(w.edit->SearchList()->count(), c.hits);
        EXPECT_EQ(VisibleLines(), c.lines);
    }
}

TEST_F(EditExSearchTest, NoHitsOrAnEmptyTextCloseTheList)
{
    w.Enter();
    w.Type(QStringLiteral("ab"));
    Pause();
    ASSERT_NE(w.edit->SearchList(), nullptr);
    hitCount = 0;
    w.Type(QStringLiteral("c"));
    Pause();
    EXPECT_EQ(w.edit->SearchList(), nullptr);
    hitCount = 3;
    w.Type(QStringLiteral("d"));
    Pause();
    ASSERT_NE(w.edit->SearchList(), nullptr);
    // hitCount is still 3 here, so only the empty text can close the list.
    w.edit->selectAll();
    QTest::keyClick(w.edit, Qt::Key_Backspace);
    Pause();
    EXPECT_EQ(w.edit->SearchList(), nullptr);
}

TEST_F(EditExSearchTest, DownAndEnterTakeTheColumnOfTheHit)
{
    w.Enter();
    w.Type(QStringLiteral("Ma"));
    Pause();
    // The first Down goes from no line to row 0, the next two to rows 1 and 2. Up then leads to
    // row 1, whose column reads "Ma-2".
    QTest::keyClick(w.edit, Qt::Key_Down);
    QTest::keyClick(w.edit, Qt::Key_Down);
    QTest::keyClick(w.edit, Qt::Key_Down);
    QTest::keyClick(w.edit, Qt::Key_Down); // stays on the last line
    EXPECT_EQ(w.edit->SearchList()->currentRow(), 2);
    QTest::keyClick(w.edit, Qt::Key_Up);
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), QStringLiteral("Ma-2"));
    EXPECT_EQ(w.edit->selectedText(), w.edit->text());
    RunDeferredDeletes();
    EXPECT_EQ(w.edit->SearchList(), nullptr);
    // Taking a hit over starts no new search.
    Pause();
    // The text did change from "Ma" to "Ma-2", so the count stays at 1 only if the edit tells a
    // pick from typing.
    EXPECT_EQ(searches, 1);
}

TEST_F(EditExSearchTest, UpFromTheFirstLineSelectsNothingAndEnterTakesNothing)
{
    w.Enter();
    w.Type(QStringLiteral("Ma"));
    Pause();
    QTest::keyClick(w.edit, Qt::Key_Down);
    QTest::keyClick(w.edit, Qt::Key_Up);
    EXPECT_EQ(w.edit->SearchList()->currentRow(), -1);
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), QStringLiteral("Ma"));
    EXPECT_EQ(w.edit->SearchList(), nullptr);
}

TEST_F(EditExSearchTest, OnListeSelectTakesOverInsteadAndAClickPicks)
{
    QStringList gotLines;
    int gotIndex = -1;
    w.edit->OnListeSelect = [&](QObject *, const QStringList &lines, int index) {
        gotLines = lines;
        gotIndex = index;
    };
    w.Enter();
    w.Type(QStringLiteral("X"));
    Pause();
    TListBoxMe *list = w.edit->SearchList();
    ASSERT_NE(list, nullptr);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(gotIndex, 1);
    EXPECT_EQ(gotLines.size(), 3);
    // With the handler set the edit passes on lines and index and leaves the typed text as it is.
    EXPECT_EQ(w.edit->text(), QStringLiteral("X"));
    EXPECT_EQ(w.edit->SearchList(), nullptr);
}

TEST_F(EditExSearchTest, EscClosesTheListAndGivesTheEntryTextBack)
{
    // Set before entering, because Esc goes back to the text the edit had when it got the focus.
    w.edit->setText(QStringLiteral("alt"));
    w.Enter();
    w.edit->selectAll();
    w.Type(QStringLiteral("neu"));
    Pause();
    ASSERT_NE(w.edit->SearchList(), nullptr);
    QTest::keyClick(w.edit, Qt::Key_Escape);
    EXPECT_EQ(w.edit->SearchList(), nullptr);
    EXPECT_EQ(w.edit->text(), QStringLiteral("alt"));
}

TEST_F(EditExSearchTest, LeavingClosesTheList)
{
    w.Enter();
    w.Type(QStringLiteral("a"));
    Pause();
    ASSERT_NE(w.edit->SearchList(), nullptr);
    w.Leave();
    EXPECT_EQ(w.edit->SearchList(), nullptr);
}

TEST_F(EditExSearchTest, WithoutAutoSearchNothingRuns)
{
    // SetUp switched the search on and its handler stays connected, so this flag alone keeps the
    // count at 0.
    w.edit->SetAutoSearch(false);
    w.Enter();
    w.Type(QStringLiteral("a"));
    Pause();
    EXPECT_EQ(searches, 0);
}
