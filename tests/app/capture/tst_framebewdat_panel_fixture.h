#pragma once
// The capture frame's columns, input panel and keys on the client of
// CaptureTest: helpers to open an employee's rows the way the frame does,
// and to find the frame's editors, labels and columns.

#include "app/capture/tcapturegrid.h"
#include "app/capture/texitedit.h"
#include "app/capture/tframebewdat.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "framework/edits/tdbeditex.h"
#include "framework/edits/tdbmemo.h"
#include "framework/edits/teditbutton.h"
#include "framework/edits/teditex.h"
#include "framework/edits/tqordbedit.h"
#include "framework/forms/tqorlabel.h"
#include "platform/ibx/tibdataset.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibxsqlvar.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tdatasettablemodel.h"
#include "platform/vcl/tfield.h"
#include "tests/app/capture/tst_capture_fixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include <functional>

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
        // As choosing the employee does.
        frame()->panelEingabe->setEnabled(true);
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
        Activate(main.get());
        editor->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor);
    }

    TField *Field(const char *name) const { return frame()->ibdsBewegdaten->FieldByName(QString::fromLatin1(name)); }
};

// The exit handler of a capture editor, whatever its kind.
inline std::function<void(Qt::FocusReason)> *ExitOf(QWidget *editor)
{
    if (auto *plain = dynamic_cast<TExitEdit<TQORDBEdit> *>(editor))
        return &plain->OnExit;
    if (auto *ex = dynamic_cast<TExitEdit<TDBEditEx> *>(editor))
        return &ex->OnExit;
    return nullptr;
}
