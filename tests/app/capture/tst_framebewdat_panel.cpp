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
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tfield.h"
#include "tests/app/capture/tst_capture_fixture.h"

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
