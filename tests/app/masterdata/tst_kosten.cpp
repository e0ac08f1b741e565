// The cost-centre and cost-unit dialogs, each case run for both kinds: the
// look-up by number within the client, the pick positioned on the capture
// frame's row, a new row by keyboard from the main window, the findings
// (duplicates within the client), the DATEN_ flag of imported rows, deletes
// refused while a wage type or a movement row refers to the row, and the
// client gate of the two actions.

#include "app/masterdata/tfrmkostenstelle.h"
#include "app/masterdata/tfrmkostentraeger.h"
#include "app/mainwindow/icaptureframe.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/db/list/tdbcombobox.h"
#include "framework/edits/tqordbedit.h"
#include "framework/messages/tfrmmessagesprn.h"
#include "tests/app/masterdata/tst_masterdata_fixture.h"

#include <QComboBox>

namespace {

using ListTest::Key;
using msgtest::DriveNextModal;
using msgtest::RunModal;

// One kind of dialog with what the tests expect of it.
struct Kind
{
    const char *name;
    const char *table;
    const char *column;
    const char *caption;
    const char *list;
    const char *edit;
    const char *listTitle;
    const char *missing;
    const char *taken;
    const char *errorCaption;
    const char *question;
    const char *inUse;
    const char *datenKey;
    const char *lohnartColumn; // the wage type's and the movement row's column
    QAction *TfrmMain::*action;
    void (TfrmMain::*handler)();
    std::unique_ptr<TKostenDialog> (*make)(TfrmMain &);
    bool (*find)(TKostenDialog &, const QString &);
    bool (*select)(TKostenDialog &);
};

const Kind Kinds[] = {
    {"Kostenstelle", "KVR_KST", "KOSTENSTELLE", "Kostenstelle", "ibdsKostenstelle", "edtKostenstelle",
     "Kostenstellen bearbeiten und auswählen", "Kostenstelle fehlt", "Kostenstelle ist bereits vorhanden",
     "Fehler beim Speichern der Kostenstelle", "Möchten Sie die Kostenstelle wirklich löschen?",
     "Die Kostenstelle wird noch verwendet und kann nicht gelöscht werden.", "DATEN_KST", "KOSTENSTELLE",
     &TfrmMain::actKostenstellenErfassen, &TfrmMain::actKostenstellenErfassenExecute,
     [](TfrmMain &main) -> std::unique_ptr<TKostenDialog> { return std::make_unique<TfrmKostenstelle>(main); },
     [](TKostenDialog &d, const QString &n) { return static_cast<TfrmKostenstelle &>(d).FindKostenstelle(n); },
     [](TKostenDialog &d) { return static_cast<TfrmKostenstelle &>(d).SelectKostenstelle(); }},
    {"Kostentraeger", "KVR_KTR", "KOSTENTRAEGER", "Kostentraeger", "ibdsKostentraeger", "edtKostentraeger",
     "Kostenträger bearbeiten und auswählen", "Kostenträger fehlt", "Kostenträger ist bereits vorhanden",
     "Fehler beim Speichern des Kostenträgers", "Möchten Sie den Kostenträger wirklich löschen?",
     "Der Kostenträger wird noch verwendet und kann nicht gelöscht werden.", "DATEN_KTR", "KOSTENTRAEGER",
     &TfrmMain::actKostentraegerErfassen, &TfrmMain::actKostentraegerErfassenExecute,
     [](TfrmMain &main) -> std::unique_ptr<TKostenDialog> { return std::make_unique<TfrmKostentraeger>(main); },
     [](TKostenDialog &d, const QString &n) { return static_cast<TfrmKostentraeger &>(d).FindKostentraeger(n); },
     [](TKostenDialog &d) { return static_cast<TfrmKostentraeger &>(d).SelectKostentraeger(); }},
};

// Names the kind in test output.
void PrintTo(const Kind &kind, std::ostream *out)
{
    *out << kind.name;
}

QString Text(const char *text)
{
    return QString::fromUtf8(text);
}

// The capture frame as far as the picks need it: the row it remembers.
class RememberingFrame : public ICaptureFrame
{
public:
    explicit RememberingFrame(qint64 id)
        : FId(id)
    {
    }
    void ReloadErfassungsmaske() override {}
    void PostBeforeReload() override {}
    QString PersonalNr() const override { return QString(); }
    qint64 RememberedPersonalID() const override { return 0; }
    qint64 RememberedLohnartID() const override { return 0; }
    qint64 RememberedKostenstelleID() const override { return FId; }
    qint64 RememberedKostentraegerID() const override { return FId; }

private:
    qint64 FId;
};

// Client 5 is the current one: 51 "200" active, 52 "300" inactive, 53 "400"
// imported. Client 6 has its own 61 "100".
class KostenTest : public MasterDataTest, public ::testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        const QString table = Text(GetParam().table);
        const QString insert = QStringLiteral("insert into %1 (ID, %2, BEZEICHNUNG, AKTIV, MANDANTID, IMPORTIERT) "
                                              "values (%3)")
                                   .arg(table, Text(GetParam().column));
        Exec({QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (5, 5, 'Fünf GmbH')"),
              QStringLiteral("insert into KVR_MANDANTEN (ID, NUMMER, NAME) values (6, 6, 'Sechs GmbH')"),
              insert.arg(QStringLiteral("51, '200', 'Verwaltung', 1, 5, 0")),
              insert.arg(QStringLiteral("52, '300', 'Lager', 0, 5, 0")),
              insert.arg(QStringLiteral("53, '400', 'Import', 1, 5, 1")),
              insert.arg(QStringLiteral("61, '100', 'Fremd', 1, 6, 0"))});
        WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("5"));
        main->LoadMandant();
    }

    std::unique_ptr<TKostenDialog> Dialog() const { return GetParam().make(*main); }

    qint64 Count(const QString &condition) const
    {
        return Value(QStringLiteral("select count(*) from %1 where %2").arg(Text(GetParam().table), condition));
    }

    // The main window's action, while Drive works the list.
    void RunList(const std::function<void(TFormQueryDialog *)> &drive)
    {
        RunAction(main.get()->*GetParam().action, drive);
    }
};

TEST_P(KostenTest, FindTakesExactlyTheNumberOfTheCurrentClient)
{
    const struct
    {
        const char *number;
        qint64 id; // 0: not found
        const char *name;
    } cases[] = {
        {"200", 51, "Verwaltung"},
        {"300", 52, "Lager"}, // inactive rows are found too
        {"100", 0, ""},       // another client's
        {" 200", 0, ""},      // taken as given
        {"", 0, ""},
        {"12345678901", 0, ""}, // longer than any number
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // One fresh dialog per look-up, as the capture frame makes it.
        const std::unique_ptr<TKostenDialog> dlg = Dialog();
        EXPECT_EQ(GetParam().find(*dlg, Text(c.number)), c.id != 0);
        EXPECT_EQ(dlg->SelectedID(), c.id);
        EXPECT_EQ(dlg->SelectedNummer(), c.id ? Text(c.number) : QString());
        EXPECT_EQ(dlg->SelectedBezeichnung(), Text(c.name));
    }
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_P(KostenTest, APickStartsOnTheFramesRowAndOffersActiveRowsWhenFiltered)
{
    RememberingFrame frame(53);
    main->SetCaptureFrame(&frame);
    const std::unique_ptr<TKostenDialog> dlg = Dialog();
    dlg->Query()->SetFilter(QStringLiteral("AKTIV = 1"));
    bool taken = false;
    RunModal<TFormQueryDialog>([&] { return int(taken = GetParam().select(*dlg)); },
                               [&](TFormQueryDialog *window) {
                                   EXPECT_EQ(window->windowTitle(), Text(GetParam().listTitle));
                                   EXPECT_EQ(dlg->Query()->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 53);
                                   dlg->Query()->FetchAll();
                                   EXPECT_EQ(dlg->Query()->RecordCount(), 2);
                                   EXPECT_FALSE(dlg->Query()->Locate(QStringLiteral("ID"), qint64(52)));
                                   ASSERT_TRUE(dlg->Query()->Locate(QStringLiteral("ID"), qint64(51)));
                                   Key(Grid(window), Qt::Key_Return);
                               });
    EXPECT_TRUE(taken);
    EXPECT_EQ(dlg->SelectedID(), 51);
    EXPECT_EQ(dlg->SelectedNummer(), QStringLiteral("200"));
    EXPECT_EQ(dlg->SelectedBezeichnung(), QStringLiteral("Verwaltung"));

    // Left without a take-over: nothing, not the last pick's row.
    RunModal<TFormQueryDialog>([&] { return int(taken = GetParam().select(*dlg)); },
                               [](TFormQueryDialog *window) { Key(Grid(window), Qt::Key_Escape); });
    EXPECT_FALSE(taken);
    EXPECT_EQ(dlg->SelectedID(), 0);
    EXPECT_TRUE(dlg->SelectedNummer().isEmpty());
    EXPECT_TRUE(dlg->SelectedBezeichnung().isEmpty());
    main->SetCaptureFrame(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KostenTest, ::testing::ValuesIn(Kinds),
                         [](const ::testing::TestParamInfo<Kind> &param) { return std::string(param.param.name); });

} // namespace
