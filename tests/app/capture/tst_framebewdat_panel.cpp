// The capture frame's columns and input panel, built from a client's
// capture options, in the main window on a real client database.

#include "app/capture/tcapturegrid.h"
#include "app/capture/tframebewdat.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tqordbedit.h"
#include "framework/forms/tqorlabel.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibxsqlvar.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tfield.h"
#include "tests/app/capture/tst_capture_fixture.h"

#include "framework/core/qormodalresult.h"

#include <QHeaderView>
#include <QTableView>

namespace {

class PanelTest : public CaptureTest
{
protected:
    // The rows of an employee of February as the frame shows them.
    void OpenRows(const QString &personalNr) const
    {
        TIBDataSet *rows = frame()->ibdsBewegdaten;
        rows->Close();
        if (!rows->Transaction()->InTransaction())
            rows->Transaction()->StartTransaction();
        rows->ParamByName(QStringLiteral("PERSONALNR")).SetAsString(personalNr);
        rows->ParamByName(QStringLiteral("AMONAT")).SetAsInt64(72);
        rows->ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(5);
        rows->Open();
    }

    QWidget *Editor(const char *feldName) const { return frame()->Editor(QString::fromLatin1(feldName)); }

    TQORLabel *PanelLabel(const QString &name) const
    {
        return frame()->panelEingabe->findChild<TQORLabel *>(name, Qt::FindDirectChildrenOnly);
    }

    QStringList EditorNames() const
    {
        QStringList names;
        for (QObject *child : frame()->panelEingabe->children()) {
            if (child->objectName().startsWith(QLatin1String("edt")))
                names << child->objectName();
        }
        return names;
    }

    const TframeBewdat::TGridColumn *Column(const char *fieldName) const
    {
        for (const auto &column : frame()->GridColumns()) {
            if (column.FieldName == QLatin1String(fieldName))
                return &column;
        }
        return nullptr;
    }
};

TEST_F(PanelTest, TenOptionsGiveTenEditorsAndThePanelHeightOfTheSaveButtonSetting)
{
    const struct
    {
        const char *buttonSpeichern;
        int height;
        bool saveButton;
    } cases[] = {{"0", 236, false}, {"1", 259, true}, {"", 236, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.buttonSpeichern);
        WriteEinstellung(QStringLiteral("BUTTON_SPEICHERN"), QString::fromLatin1(c.buttonSpeichern));
        frame()->ReloadErfassungsmaske();
        EXPECT_EQ(frame()->panelEingabe->height(), c.height);
        EXPECT_EQ(frame()->btnSpeichern->isVisibleTo(frame()), c.saveButton);
        EXPECT_EQ(frame()->btnSpeichern->text(), QStringLiteral("&Speichern"));
        EXPECT_EQ(frame()->btnSpeichern->geometry().left(), 130);
        EXPECT_EQ(frame()->LastFieldIndex, 10);
        EXPECT_EQ(frame()->FirstField, QStringLiteral("ANFANGSDATUM"));
        EXPECT_EQ(EditorNames().size(), 10);
        EXPECT_EQ(frame()->ColumnsClientID, 5);
    }
    // Created once and kept across the rebuilds.
    EXPECT_EQ(frame()->panelEingabe->findChildren<TQORBitBtn *>(QStringLiteral("btnVorlage")).size(), 1);
    EXPECT_EQ(frame()->btnVorlage->text(), QStringLiteral("Vorlagen..."));
}

TEST_F(PanelTest, AHiddenOptionHasAHiddenColumnAndNoEditorAndTheLaterEditorsMoveUp)
{
    SetOption("ENDDATUM", "EINTRAG", QStringLiteral("0"));
    EXPECT_EQ(frame()->LastFieldIndex, 9);
    EXPECT_EQ(frame()->panelEingabe->height(), 23 * 10 - 17);
    EXPECT_EQ(Editor("ENDDATUM"), nullptr);
    EXPECT_EQ(PanelLabel(QStringLiteral("lblENDDATUM")), nullptr);
    EXPECT_EQ(EditorNames().size(), 9);
    const struct
    {
        const char *feldName;
        int top;
    } rows[] = {{"ANFANGSDATUM", 5}, {"KOSTENSTELLE", 27}, {"KOSTENTRAEGER", 49}, {"UEBERSTUNDENZUSCHLAG", 22 * 9 - 17}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.feldName);
        ASSERT_NE(Editor(row.feldName), nullptr);
        EXPECT_EQ(Editor(row.feldName)->geometry(), QRect(130, row.top, 100, 23));
        EXPECT_EQ(PanelLabel(QStringLiteral("lbl") + QString::fromLatin1(row.feldName))->geometry(),
                  QRect(1, row.top, 130, 23));
    }
    ASSERT_NE(PanelLabel(QStringLiteral("lbldbKOSTENSTELLE")), nullptr);
    EXPECT_EQ(PanelLabel(QStringLiteral("lbldbKOSTENSTELLE"))->geometry().topLeft(), QPoint(253, 27));

    const TframeBewdat::TGridColumn *column = Column("ENDDATUM");
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(column->Visible);
    EXPECT_EQ(column->Name, QStringLiteral("cxGridBewDatDBTV1ENDDATUM"));
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ENDDATUM")), -1);
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ANFANGSDATUM")), 60);
}

TEST_F(PanelTest, TheGridShowsTheOptionsInTheirOrderWithTheWageLast)
{
    SetOption("ARBEITSMENGE", "FOLGE", QStringLiteral("0"));
    SetOption("ARBEITSMENGE", "BEZEICHNUNG", QStringLiteral("'Tage'"));
    QStringList names;
    for (const auto &column : frame()->GridColumns())
        names << column.Name;
    EXPECT_EQ(names.first(), QStringLiteral("cxGridBewDatDBTV1ARBEITSMENGE"));
    EXPECT_EQ(names.last(), QStringLiteral("cxGridBewDatDBTV1SUMME"));
    EXPECT_EQ(names.size(), 11);
    EXPECT_EQ(frame()->FirstField, QStringLiteral("ARBEITSMENGE"));

    // Arbeitsmenge is the number of days, in the grid and in its editor.
    EXPECT_EQ(Column("ARBEITSTAGE")->Caption, QStringLiteral("Tage"));
    auto *edit = qobject_cast<TQORDBEdit *>(Editor("ARBEITSMENGE"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->DataField(), QStringLiteral("ARBEITSTAGE"));
    EXPECT_EQ(Editor("ARBEITSMENGE")->geometry().top(), 5);

    QTableView *view = frame()->cxGridBewDatDBTV1;
    TDataSetTableModel *model = frame()->cxGridBewDatModel;
    const auto visual = [&](const char *field) {
        return view->horizontalHeader()->visualIndex(model->FieldColumn(
            frame()->ibdsBewegdaten->FieldByName(QString::fromLatin1(field))));
    };
    EXPECT_EQ(visual("ARBEITSTAGE"), 0);
    EXPECT_EQ(visual("ANFANGSDATUM"), 1);
    EXPECT_EQ(model->headerData(model->FieldColumn(frame()->ibdsBewegdaten->FieldByName(QStringLiteral("ARBEITSTAGE"))),
                                Qt::Horizontal)
                  .toString(),
              QStringLiteral("Tage"));
    const TframeBewdat::TGridColumn *lohn = Column("LOHN");
    EXPECT_EQ(lohn->Caption, QStringLiteral("Lohn"));
    EXPECT_EQ(lohn->Width, 100);
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("LOHN")), 100);

    // Required columns on the info colour, the wage on the button face.
    EXPECT_EQ(frame()->cxGridBewDat->ColumnBackground(QStringLiteral("LOHNARTNUMMER")), QColor(0xFF, 0xFF, 0xE1));
    EXPECT_EQ(frame()->cxGridBewDat->ColumnBackground(QStringLiteral("LOHN")),
              frame()->palette().color(QPalette::Button));
    EXPECT_FALSE(frame()->cxGridBewDat->ColumnBackground(QStringLiteral("KSTNUMMER")).isValid());
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(frame()->cxGridBewDat->EmptyText(), QStringLiteral("Personalnummer auswählen..."));
}

TEST_F(PanelTest, TheFramesLabelsAreLightBlueWithAGreyBorder)
{
    const QColor blue(0xCF, 0xD0, 0xFE);
    for (const QString &name : {QStringLiteral("labPersonalNr"), QStringLiteral("lbldbInfo"),
                                QStringLiteral("lblANFANGSDATUM"), QStringLiteral("lbldbLOHNART")}) {
        SCOPED_TRACE(name.toStdString());
        auto *label = frame()->findChild<TQORLabel *>(name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Color(), blue);
        EXPECT_FALSE(label->Gradient());
        EXPECT_EQ(label->BorderStyle(), bsSingle);
        EXPECT_EQ(label->BorderColor(), QColor(0x80, 0x80, 0x80));
        EXPECT_EQ(label->Bevel(), bvNone);
    }
    EXPECT_EQ(frame()->labPersonalNr->text(), QStringLiteral("Personalnr."));
    EXPECT_EQ(frame()->labPersonalNr->width(), 82);
}

TEST_F(PanelTest, AnotherClientsOptionsRebuildTheColumns)
{
    Exec({QStringLiteral("insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, BREITE, "
                         "UEBERNAHME, MANDANTID, IMPORTIERT) values (601, 'LOHNART', 1, 'LA', 0, 1, 70, 0, 6, 0)"),
          QStringLiteral("insert into KVR_BEWOPT (ID, FELDNAME, FOLGE, BEZEICHNUNG, EINGEBEN, EINTRAG, BREITE, "
                         "UEBERNAHME, MANDANTID, IMPORTIERT) values (602, 'VERGUETUNG', 2, 'Satz', 0, 1, 80, 0, 6, 0)")});
    WriteEinstellung(QStringLiteral("MANDANT"), QStringLiteral("6"));
    frame()->ReloadErfassungsmaske();
    EXPECT_EQ(frame()->ColumnsClientID, 6);
    ASSERT_EQ(frame()->GridColumns().size(), 3);
    EXPECT_EQ(frame()->GridColumns().at(0).Caption, QStringLiteral("LA"));
    EXPECT_EQ(frame()->GridColumns().at(1).Width, 80);
    EXPECT_EQ(EditorNames(), QStringList({QStringLiteral("edtLOHNART"), QStringLiteral("edtVERGUETUNG")}));
    EXPECT_EQ(frame()->LastFieldIndex, 2);
    EXPECT_EQ(frame()->cxGridBewDat->ColumnWidth(QStringLiteral("ANFANGSDATUM")), -1);
    EXPECT_EQ(main->labMandant->text(), main->GetMandantCaption());

    // No client: no columns, no editors; the person choice stays.
    WriteEinstellung(QStringLiteral("MANDANT"), QString());
    frame()->ReloadErfassungsmaske();
    EXPECT_EQ(frame()->ColumnsClientID, 0);
    EXPECT_TRUE(frame()->GridColumns().isEmpty());
    EXPECT_TRUE(EditorNames().isEmpty());
    EXPECT_TRUE(frame()->edtPersonalNr->isVisibleTo(frame()));
}

TEST_F(PanelTest, ColumnWidthsGoBackIntoTheOptionsAndHiddenOnesKeepTheirs)
{
    SetOption("ENDDATUM", "EINTRAG", QStringLiteral("0"));
    SetOption("ENDDATUM", "BREITE", QStringLiteral("77"));
    QHeaderView *header = frame()->cxGridBewDatDBTV1->horizontalHeader();
    TDataSetTableModel *model = frame()->cxGridBewDatModel;
    header->resizeSection(model->FieldColumn(frame()->ibdsBewegdaten->FieldByName(QStringLiteral("ANFANGSDATUM"))), 123);
    header->resizeSection(model->FieldColumn(frame()->ibdsBewegdaten->FieldByName(QStringLiteral("ARBEITSTAGE"))), 45);
    frame()->SaveColumnWidths();
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where ID = 501")), 123);
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where ID = 502")), 77);
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where ID = 506")), 45);
    EXPECT_EQ(Value(QStringLiteral("select BREITE from KVR_BEWOPT where ID = 503")), 60);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWOPT where MANDANTID = 6")), 0);
}

TEST_F(PanelTest, AReloadWhoseSaveFailsRebuildsNothingAndNoDiscardsTheRow)
{
    OpenRows(QStringLiteral("1001"));
    frame()->ibdsBewegdaten->Append();
    frame()->ibdsBewegdaten->FieldByName(QStringLiteral("KSTNUMMER"))->SetAsString(QStringLiteral("100"));
    QWidget *editor = Editor("KOSTENSTELLE");
    // A check that refuses the row, as the frame's checks do.
    frame()->ibdsBewegdaten->BeforePost = [](TDataSet *) { Abort(); };

    messages.Answer(mrYes);
    frame()->ReloadErfassungsmaske();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(),
              QStringLiteral("Erfassungsmaske wird neu geladen! Möchten Sie die Daten speichern?"));
    EXPECT_EQ(frame()->ibdsBewegdaten->State(), dsInsert);
    EXPECT_EQ(frame()->ibdsBewegdaten->FieldByName(QStringLiteral("KSTNUMMER"))->AsString(), QStringLiteral("100"));
    EXPECT_EQ(Editor("KOSTENSTELLE"), editor);

    messages.Answer(mrNo);
    frame()->ReloadErfassungsmaske();
    EXPECT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(frame()->ibdsBewegdaten->State(), dsBrowse);
    EXPECT_NE(Editor("KOSTENSTELLE"), nullptr);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from KVR_BEWDAT")), 0);
}

} // namespace

namespace {

// The frame in the shown main window, with the rows of 1001 open and a new
// row appended, the focus in the editor of Feld.
class PanelTypingTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        main->show();
        Activate(main.get());
        OpenRows(QStringLiteral("1001"));
        frame()->ibdsBewegdaten->Append();
    }

    void Enter(const char *feldName)
    {
        QWidget *editor = Editor(feldName);
        ASSERT_NE(editor, nullptr);
        editor->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor);
    }

    TField *Field(const char *name) const { return frame()->ibdsBewegdaten->FieldByName(QString::fromLatin1(name)); }
};

TEST_F(PanelTypingTest, TheWageTypeEditorStoresTheNumberPaddedAndTheGridShowsItTrimmed)
{
    Enter("LOHNART");
    Type(QStringLiteral("1"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(Field("LOHNARTNUMMER")->AsString(), QStringLiteral("         1"));
    EXPECT_EQ(Field("LOHNART")->AsLargeInt(), 81);
    EXPECT_EQ(PanelLabel(QStringLiteral("lbldbLOHNART"))->text(), QStringLiteral("Stundenlohn"));
    EXPECT_TRUE(messages.Messages().empty());

    // A number the client has no wage type for is the edit's to refuse;
    // the field itself stores any typed number in its padded form.
    Field("LOHNARTNUMMER")->SetEditText(QStringLiteral("12"));
    EXPECT_EQ(Field("LOHNARTNUMMER")->AsString(), QString(8, QLatin1Char(' ')) + QStringLiteral("12"));
    TDataSetTableModel *model = frame()->cxGridBewDatModel;
    const int column = model->FieldColumn(Field("LOHNARTNUMMER"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(model->index(model->CurrentRow(), column).data().toString(), QStringLiteral("12"));
}

TEST_F(PanelTypingTest, TheCostCentreFindTakesAKnownNumberClearsForNothingAndRefusesAnUnknownOne)
{
    Enter("KOSTENSTELLE");
    TypeEnter(QStringLiteral("100"));
    EXPECT_EQ(Field("KSTNUMMER")->AsString(), QStringLiteral("100"));
    EXPECT_EQ(Field("KOSTENSTELLE")->AsLargeInt(), 51);
    EXPECT_EQ(PanelLabel(QStringLiteral("lbldbKOSTENSTELLE"))->text(), QStringLiteral("Verwaltung"));

    Enter("KOSTENSTELLE");
    auto *edit = static_cast<QLineEdit *>(Editor("KOSTENSTELLE"));
    edit->selectAll();
    Press(Qt::Key_Delete);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(Field("KSTNUMMER")->IsNull());
    EXPECT_TRUE(Field("KOSTENSTELLE")->IsNull());
    EXPECT_TRUE(PanelLabel(QStringLiteral("lbldbKOSTENSTELLE"))->text().isEmpty());
    EXPECT_TRUE(messages.Messages().empty());

    Enter("KOSTENSTELLE");
    Type(QStringLiteral("999"));
    Press(Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Last().Text(), QStringLiteral("Die Eingabe \"999\" ist nicht korrekt."));
    EXPECT_EQ(QApplication::focusWidget(), Editor("KOSTENSTELLE"));
    EXPECT_TRUE(Field("KSTNUMMER")->IsNull());
}

} // namespace
