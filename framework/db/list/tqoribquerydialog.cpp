/*
 * Builds a select statement from a table name, filter and order list and shows its rows in a modal
 * list window. ExecuteWithValues drives the run: it creates the window, has PrepareWindow and
 * BuildStatement set it up, opens the dataset, waits for the window to end and reads the current
 * row before closing. FListWindow points to the window meanwhile, which lets the event filter
 * centre the owner form over the list. The transaction is started and ended here only when it was
 * not already active.
 */
#include "framework/db/list/tqoribquerydialog.h"

#include "framework/db/database/qoributils.h"
#include "framework/db/grids/tsortdef.h"
#include "framework/db/list/tdslistframe.h"
#include "framework/db/list/tformquerydialog.h"
#include "framework/db/query/qorsqlparser.h"
#include "framework/forms/basisfrm.h"
#include "framework/forms/tbasisform.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibdatabase.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/vcl/ansistring.h"
#include "platform/vcl/eabort.h"
#include "platform/vcl/tfield.h"

#include <QEvent>
#include <QHeaderView>
#include <QStatusBar>

#include <memory>

namespace {

QString MessageOf(const std::exception &e)
{
    // The framework's own exceptions carry their text as a QString; for other standard exceptions
    // what() is read as UTF-8.
    const auto *exception = dynamic_cast<const Exception *>(&e);
    return exception ? exception->Message() : QString::fromUtf8(e.what());
}

// What the user reads when the database refuses a delete: the server's
// explanation without its first, technical line.
void DefaultDeleteError(TDataSet *, const Exception &error, TDataAction &action)
{
    // A message "code\r\nreason" is shown as "reason", the 2 skipping the line break itself. A
    // message of one line is shown whole.
    const QString &message = error.Message();
    const qsizetype lineBreak = message.indexOf(QStringLiteral("\r\n"));
    ShowErrorBox(lineBreak < 0 ? message : message.mid(lineBreak + 2));
    action = daAbort;
}

// Removes the component's event filter from the owner form and the default
// delete-error handler again, whichever way Execute ends.
struct TExecuteScope
{
    TQORIBQueryDialog &Query;
    QWidget *Owner;
    bool InstalledDeleteError;

    // InstalledDeleteError is settled before the body assigns the handler, so a handler set by the
    // caller is neither replaced here nor cleared by the destructor.
    TExecuteScope(TQORIBQueryDialog &query, QWidget *owner)
        : Query(query), Owner(owner), InstalledDeleteError(!query.OnDeleteError)
    {
        if (InstalledDeleteError)
            Query.OnDeleteError = DefaultDeleteError;
        if (Owner)
            Owner->installEventFilter(&Query);
    }
    ~TExecuteScope()
    {
        if (Owner)
            Owner->removeEventFilter(&Query);
        if (InstalledDeleteError)
            Query.OnDeleteError = nullptr;
    }
};

} // namespace

TQORIBQueryDialog::TQORIBQueryDialog(QObject *owner)
    : TqorCustomIBQuery(owner)
{
}

TQORIBQueryDialog::~TQORIBQueryDialog() = default;

void TQORIBQueryDialog::SetCloseAfterEdit(bool value)
{
    FOptions.setFlag(qdoCloseAfterEdit, value);
}

void TQORIBQueryDialog::SetHideByEdit(bool value)
{
    FOptions.setFlag(qdoHideByEdit, value);
}

TQORIBQueryDialogOptions TQORIBQueryDialog::Options() const
{
    // These two flags are kept by the base class, so its current values override the copies in
    // FOptions. SetOptions passes them on in the other direction.
    TQORIBQueryDialogOptions options = FOptions;
    options.setFlag(qdoFetchAllOnOpen, FetchAllOnOpen());
    options.setFlag(qdoAskRecordCount, AskRecordCount());
    return options;
}

void TQORIBQueryDialog::SetOptions(TQORIBQueryDialogOptions value)
{
    FOptions = value;
    SetFetchAllOnOpen(value.testFlag(qdoFetchAllOnOpen));
    SetAskRecordCount(value.testFlag(qdoAskRecordCount));
}

void TQORIBQueryDialog::SetEditButtons()
{
    FButtons = TQORQueryDlgButtons::All();
    FButtons -= TQORQueryDlgButton::btnUebernehmen;
}

void TQORIBQueryDialog::Reopen()
{
    // Runs the present statement again; a changed filter or order list has no effect here, because
    // BuildStatement is what puts them into the SQL.
    Close();
    Open();
}

qint64 TQORIBQueryDialog::NextID()
{
    return GetNextID(Database());
}

void TQORIBQueryDialog::DoGetFilter(QString &) {}

void TQORIBQueryDialog::DoChange()
{
    if (OnChange)
        OnChange(this, nullptr);
}

void TQORIBQueryDialog::DoAfterPost()
{
    TqorCustomIBQuery::DoAfterPost();
    DoChange();
}

void TQORIBQueryDialog::DoAfterScroll()
{
    TqorCustomIBQuery::DoAfterScroll();
    DoChange();
}

// --- statement

QString TQORIBQueryDialog::BuildSelectSQL() const
{
    // Fields the dataset generated itself and fields that are not plain data are left out, and if
    // nothing remains the list becomes "*". For table T with the fields ID (tag 0) and NR (tag 1)
    // the result is "select ID, cast(NR as integer) as NR from T"; the alias keeps the column name
    // the field looks for.
    QStringList items;
    for (const TField *field : Fields()) {
        if (field->IsDefaultField() || field->FieldKind() != fkData)
            continue;
        const QString name = field->FieldName();
        items << (field->Tag() == 1 ? QStringLiteral("cast(%1 as integer) as %1").arg(name) : name);
    }
    const QString list = items.isEmpty() ? QStringLiteral("*") : items.join(QStringLiteral(", "));
    return (FDistinct ? QStringLiteral("select distinct %1 from %2") : QStringLiteral("select %1 from %2"))
        .arg(list, FTableName);
}

QString TQORIBQueryDialog::BuildOrderBy(const QString &orderBy) const
{
    // Commas and line breaks both separate items, and an item is a name with at most one direction
    // word. Empty items and those of more than two words are passed over.
    QStringList items;
    for (const QString &line : QString(orderBy).replace(QLatin1Char(','), QLatin1Char('\n')).split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2)
            continue;
        const QString &name = words.front();
        const TField *field = FindField(name);
        const QString direction = words.size() == 2 ? QLatin1Char(' ') + words[1] : QString();
        // Padded with zeros rather than cast to a number: a letter in one
        // row's number must not keep the whole list from opening. Codes that
        // are not numbers come after all numbers, among themselves as text.
        if (field && field->Tag() == NumberTextTag) {
            const QString number = QStringLiteral("trim(%1) similar to '[0-9]+'").arg(name);
            // One column becomes two sort keys, and the direction is put on both, so a descending
            // order lists the non-numeric codes first. The padding makes text comparison follow
            // the number: 7 and 12 both become 18 characters long and 7 sorts first, whereas
            // unpadded "12" would precede "7".
            items << QStringLiteral("case when %1 then 0 else 1 end").arg(number) + direction
                  << QStringLiteral("case when %1 then lpad(trim(%2), 18, '0') else trim(%2) end").arg(number, name)
                         + direction;
            continue;
        }
        QString item = name;
        // A collation applies to text only, so a name without a known string field is ordered as
        // it stands.
        if (field && field->DataType() == ftString && !FCollate.isEmpty())
            item = name + QStringLiteral(" collate ") + FCollate;
        items << item + direction;
    }
    return items.join(QStringLiteral(", "));
}

void TQORIBQueryDialog::SetSortDefFromOrderBy(TSortDef &sortDef, const QString &orderBy) const
{
    // Cuts a direction word (or a prefix of it, from Start on) off the item.
    const auto cutDirection = [](QString &item, const QString &start, const QString &word) {
        // "NAME DESCEND" is cut to "NAME", because "DESCEND" begins the full word. "NAME DESCR"
        // stays whole, because "DESCENDING" does not start with "DESCR".
        const qsizetype at = item.toUpper().indexOf(start);
        if (at < 0 || !word.startsWith(item.mid(at).trimmed(), Qt::CaseInsensitive))
            return false;
        item = item.left(at).trimmed();
        return true;
    };
    sortDef.BeginUpdate();
    sortDef.Clear();
    QStringList items;
    SplitOrderList(orderBy, items);
    QStringList all;
    QStringList descending;
    for (QString item : items) {
        // The result is ignored since ascending is the default; the word is cut so that only the
        // field name remains.
        cutDirection(item, QStringLiteral(" ASC"), QStringLiteral("ASCENDING"));
        const bool desc = cutDirection(item, QStringLiteral(" DESC"), QStringLiteral("DESCENDING"));
        all << item;
        if (desc)
            descending << item;
    }
    const QString allText = all.join(QLatin1Char(';'));
    QString descText = descending.join(QLatin1Char(';'));
    sortDef.SetAllFields(allText);
    // When all fields descend, one flag stands for the whole list: "A DESC, B DESC" gives the
    // fields "A;B", an empty descending list and ixDescending. A mixed order such as "A DESC, B"
    // names just A as descending and sets no flag.
    if (!descText.isEmpty() && descText.compare(allText, Qt::CaseInsensitive) == 0) {
        descText.clear();
        sortDef.SetIdxOpts(sortDef.IdxOpts() | ixDescending);
    }
    sortDef.SetDescFields(descText);
    sortDef.EndUpdate();
}

void TQORIBQueryDialog::BuildStatement(TFormQueryDialog &window)
{
    QStringList lines{BuildSelectSQL()};
    // DoGetFilter works on a copy, so what it changes goes into this statement while FFilter keeps
    // its text.
    QString filter = FFilter;
    DoGetFilter(filter);
    if (!filter.isEmpty())
        lines << QStringLiteral("where %1").arg(filter);
    if (!FOrderBy.trimmed().isEmpty()) {
        lines << QStringLiteral("order by ") + BuildOrderBy(FOrderBy);
        // The sort definition is taken from the same order list as the statement, so the two agree
        // when the window opens.
        SetSortDefFromOrderBy(*window.dsList->SortDef(), FOrderBy);
    }
    window.dsList->DBGrid->setSelectionMode(FMultiField.isEmpty() ? QAbstractItemView::SingleSelection
                                                                  : QAbstractItemView::ExtendedSelection);
    SetSQL(lines.join(QStringLiteral("\r\n")));
}

// --- list

void TQORIBQueryDialog::PrepareWindow(TFormQueryDialog &window)
{
    const TQORIBQueryDialogOptions options = Options();
    TDSListFrame &frame = *window.dsList;
    window.setWindowTitle(FTitle);
    frame.SetButtons(FButtons);
    frame.ExtraButtons().Assign(FExtraButtons);
    // The lambda looks up OnButtonEnable at each call, so the handler may be exchanged while the
    // window is open but must not be emptied.
    if (OnButtonEnable)
        frame.OnButtonEnable = [this](QObject *sender, TQORQueryDlgButton button, bool &enable) {
            OnButtonEnable(sender, button, enable);
        };
    window.StatusBar->setVisible(options & (qdoShowRecNo | qdoShowRecordCount));
    frame.DBGrid->horizontalHeader()->setSectionResizeMode(
        options.testFlag(qdoColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    frame.SetShowSearchBar(options.testFlag(qdoShowSearchBar));
    frame.SetShowFilterBar(options.testFlag(qdoShowFilterBar));
    frame.SetTitleMenu(options.testFlag(qdoTitleMenu));
}

bool TQORIBQueryDialog::Execute()
{
    // An empty field list asks for no row values, so only the outcome of the window counts here.
    QVariant values;
    return ExecuteWithValues(QString(), values);
}

bool TQORIBQueryDialog::ExecuteWithValues(const QString &resultFields, QVariant &values)
{
    auto window = std::make_unique<TFormQueryDialog>(this);
    FListWindow = window.get();
    // Declared after the window and therefore destroyed before it, so the event filter is off the
    // owner form by the time the window is freed.
    const TExecuteScope scope(*this, OwnerForm());
    PrepareWindow(*window);
    BuildStatement(*window);
    // The query's own transaction comes first, then the database's default one. With neither, the
    // pointer is null and the start, commit and rollback below are skipped.
    TIBTransaction *transaction = Transaction() ? Transaction() : Database() ? Database()->DefaultTransaction() : nullptr;
    bool started = false;
    bool result = false;
    try {
        // A transaction that is already active belongs to the caller and is left open at the end,
        // on success and on failure alike.
        if (transaction && !transaction->Active()) {
            transaction->StartTransaction();
            started = true;
        }
        Open();
        // The match ignores case and accepts a beginning, so "me" finds "Meier". A miss is not
        // reported.
        if (!FLocateField.isEmpty() && FLocateValue.isValid() && !FLocateValue.isNull())
            Locate(FLocateField, FLocateValue, loCaseInsensitive | loPartialKey);
        TQORDBGridSort *grid = window->dsList->DBGrid;
        grid->SetColumnLayout(FGridLayout);
        const int modalResult = window->ShowModal();
        // Keeps the user's column layout for the next run. An exception before this point leaves
        // the previous layout in place.
        FGridLayout = grid->ColumnLayout();
        // Must come before Close, while the current row can still be read. The values are filled
        // in however the window ended, so the caller has to check the returned bool before using
        // them.
        values = ResultValues(resultFields);
        Close();
        // Active is asked again because the transaction may have been ended while the window was
        // open.
        if (started && transaction->Active())
            transaction->Commit();
        result = modalResult == mrOk;
    } catch (const std::exception &e) {
        if (started && transaction->Active())
            transaction->Rollback();
        // Without the server the clerk reads what to do, not the engine.
        if (DbRefusalOf(e) == TDbRefusal::ConnectionLost)
            ShowDbError(e);
        else
            ShowErrorBox(QStringLiteral("Die Tabelle %1 konnte nicht geöffnet werden.\r\r%2.")
                             .arg(Ansi::UpperCase(FTableName), Ansi::UpperCase(MessageOf(e))));
        result = false;
    }
    // The window itself lives until the function returns, but CentreOwnerForm must not use it
    // beyond this point.
    FListWindow = nullptr;
    return result;
}

QVariant TQORIBQueryDialog::ResultValues(const QString &resultFields)
{
    // This variant is valid but null, which sets "nothing asked for" apart from a list of values.
    if (resultFields.isEmpty())
        return QVariant::fromValue(nullptr);
    QVariantList values;
    for (const QString &name : resultFields.split(QLatin1Char(','))) {
        const TField *field = FindField(name.trimmed());
        if (!field)
            ShowMessage(QStringLiteral("SQL-Dialog, Feld \"%1\" nicht gefunden.").arg(name.trimmed()));
        // An unknown name still takes its place, with an invalid variant, so the values line up
        // with the names: "ID,XX,NAME" without a field XX gives three entries, the second one
        // empty.
        values << (field ? field->AsVariant() : QVariant());
    }
    return values;
}

// --- owner form

QWidget *TQORIBQueryDialog::OwnerForm() const
{
    auto *owner = qobject_cast<QWidget *>(parent());
    // An owner that is no widget, or a widget embedded in another, gives null, and the callers
    // accept that.
    return owner && owner->isWindow() ? owner : nullptr;
}

void TQORIBQueryDialog::PlaceOwnerForm(QWidget *ownerForm)
{
    // A form already on the screen stays where the user has it.
    if (ownerForm && !ownerForm->isVisible())
        CentreOwnerForm(ownerForm);
}

void TQORIBQueryDialog::CentreOwnerForm(QWidget *ownerForm)
{
    if (!FListWindow || !ownerForm)
        return;
    // A window that is not a TBasisForm has no border style to ask and counts as sizeable.
    bool sizeable = true;
    if (auto *form = qobject_cast<TBasisForm *>(ownerForm)) {
        // A form set to centre itself is switched to poDesigned, so that its own placement does
        // not compete with the geometry set below.
        if (form->Position() == poScreenCenter || form->Position() == poOwnerFormCenter)
            form->SetPosition(poDesigned);
        sizeable = form->BorderStyle() == bsSizeable;
    }
    const QRect own(QPoint(0, 0), ownerForm->size());
    ownerForm->setGeometry(FitRectToWorkArea(CenterRect(own, FListWindow->geometry()), sizeable));
}

bool TQORIBQueryDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The owner reads its own placement when it is first shown; the list's
    // centre wins over it.
    if (event->type() == QEvent::Show && watched == OwnerForm())
        CentreOwnerForm(OwnerForm());
    // The event is passed on rather than consumed, so the form still handles its own Show.
    return TqorCustomIBQuery::eventFilter(watched, event);
}
