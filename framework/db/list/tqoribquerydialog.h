#pragma once
// A query component that lists one table in a modal list window and lets
// its owner maintain the rows through events.
//
// Execute builds "select <persistent data fields or *> from TableName", adds
// Filter as the WHERE line and OrderBy as the ORDER BY line (both come from
// the program's code, never from a user), opens the query, locates
// LocateValue and shows the list window (TFormQueryDialog). The owner does
// the record work in the Dlg events (each gets the list window as sender);
// a button whose event is not set is not shown. While the window is shown
// the component is an open dataset for the owner's data-bound controls;
// afterwards it is closed.
//
// Transactions: Execute starts the component's transaction only when it is
// not active, and then commits it at the end (or rolls it back when opening
// fails); a transaction that was active already is left to its owner.
//
// The user's order (title clicks) rewrites OrderBy and the SQL text, and
// the column layout is kept in GridLayout, so the next Execute starts as
// the last one ended.

#include "framework/db/list/tdslftoolbuttons.h"
#include "framework/db/list/tqoribquerydialogoption.h"
#include "framework/db/list/tqorquerydlgbutton.h"
#include "framework/db/query/tqorcustomibquery.h"

#include <QMenu>
#include <QPointer>
#include <QVariant>

#include <functional>

class QWidget;
class TFormQueryDialog;
class TSortDef;

class TQORIBQueryDialog : public TqorCustomIBQuery
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;
    using TDataChangeEvent = std::function<void(QObject *sender, TField *field)>;
    using TButtonEnableEvent = std::function<void(QObject *sender, TQORQueryDlgButton button, bool &enable)>;

    // Owner: the form the component lives on (nullptr for none).
    explicit TQORIBQueryDialog(QObject *owner = nullptr);
    ~TQORIBQueryDialog() override;

    TQORQueryDlgButtons Buttons() const { return FButtons; }
    void SetButtons(TQORQueryDlgButtons value) { FButtons = value; }
    TDSLFToolButtons &ExtraButtons() { return FExtraButtons; }
    bool CloseAfterEdit() const { return Options().testFlag(qdoCloseAfterEdit); }
    void SetCloseAfterEdit(bool value);
    QString Filter() const { return FFilter; }
    void SetFilter(const QString &value) { FFilter = value; }
    bool HideByEdit() const { return Options().testFlag(qdoHideByEdit); }
    void SetHideByEdit(bool value);
    QString LocateField() const { return FLocateField; }
    void SetLocateField(const QString &value) { FLocateField = value; }
    QVariant LocateValue() const { return FLocateValue; }
    void SetLocateValue(const QVariant &value) { FLocateValue = value; }
    QString MultiField() const { return FMultiField; }
    void SetMultiField(const QString &value) { FMultiField = value; }
    // A field whose Tag is NumberTextTag holds numbers as text: it sorts as
    // its numbers ("2" before "10"), whatever blanks pad it, and codes that
    // are not numbers ("U1") after all numbers.
    static constexpr int NumberTextTag = 2;
    QString OrderBy() const { return FOrderBy; }
    void SetOrderBy(const QString &value) { FOrderBy = value; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *value) { FPopupMenu = value; }
    QString TableName() const { return FTableName; }
    void SetTableName(const QString &value) { FTableName = value; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    // Bits qdoFetchAllOnOpen and qdoAskRecordCount mirror the base query's flags.
    TQORIBQueryDialogOptions Options() const;
    void SetOptions(TQORIBQueryDialogOptions value);
    QString Collate() const { return FCollate; }
    void SetCollate(const QString &value) { FCollate = value; }
    bool Multicolor() const { return FMulticolor; }
    void SetMulticolor(bool value) { FMulticolor = value; }
    bool Distinct() const { return FDistinct; }
    void SetDistinct(bool value) { FDistinct = value; }

    TNotifyEvent DlgAnlegen, DlgBearbeiten, DlgDuplizieren, DlgLoeschen, DlgImportieren, DlgExportieren,
        DlgDrucken, DlgErsterDatensatz, DlgVorherigerDatensatz, DlgNaechsterDatensatz, DlgLetzterDatensatz,
        DlgHelfen, DlgUebernehmen, DlgAbbrechen;
    // For every record of the list's text import, in insert state with the
    // file's values set, before it is posted: throws an Exception with the
    // German reason to refuse the record, and with it the whole file.
    std::function<void()> CheckImportedRecord;
    // After every post and every scroll, with a nil field.
    TDataChangeEvent OnChange;
    TButtonEnableEvent OnButtonEnable;

    // The text the last take-over collected from MultiField.
    QString MultiValues() const { return FMultiValues; }
    QString GridLayout() const { return FGridLayout; }
    void SetGridLayout(const QString &value) { FGridLayout = value; }
    // The list window while Execute shows it.
    TFormQueryDialog *ListWindow() const { return FListWindow; }

    // True when the list ended with the take-over.
    bool Execute();
    // As Execute; Values gets a QVariantList with the values of the comma
    // list ResultFields of the record current at the end (an invalid
    // QVariant for a name that is no field), or Null without names.
    bool ExecuteWithValues(const QString &resultFields, QVariant &values);

    void SetAllButtons() { FButtons = TQORQueryDlgButtons::All(); }
    // Maintenance: everything but the take-over.
    void SetEditButtons();
    // Picking: everything.
    void SetSelectButtons() { FButtons = TQORQueryDlgButtons::All(); }
    void Reopen();
    qint64 NextID();

    QString BuildSelectSQL() const;
    QString BuildOrderBy(const QString &orderBy) const;
    void SetSortDefFromOrderBy(TSortDef &sortDef, const QString &orderBy) const;
    // Centres the owner form on the list window, fitted to the monitor,
    // while the window exists, so that the form it opens from an event
    // shows over the list. An owner on screen (the form a pick list was
    // opened from, which the list is centred on) stays where it is.
    void PlaceOwnerForm(QWidget *ownerForm);
    // The owner form, when the owner is a form.
    QWidget *OwnerForm() const;

protected:
    // A descendant may change or extend the condition.
    virtual void DoGetFilter(QString &filter);
    void DoChange();
    void DoAfterPost() override;
    void DoAfterScroll() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TFormQueryDialog;

    void PrepareWindow(TFormQueryDialog &window);
    void BuildStatement(TFormQueryDialog &window);
    QVariant ResultValues(const QString &resultFields);
    // PlaceOwnerForm for an owner on screen as well (one being shown).
    void CentreOwnerForm(QWidget *ownerForm);

    TQORQueryDlgButtons FButtons = TQORQueryDlgButtons::All();
    TDSLFToolButtons FExtraButtons;
    QString FFilter;
    QString FLocateField;
    QVariant FLocateValue;
    QString FMultiField;
    QString FOrderBy;
    QPointer<QMenu> FPopupMenu;
    QString FTableName;
    QString FTitle = QStringLiteral(" bearbeiten und auswählen");
    TQORIBQueryDialogOptions FOptions = DefaultQueryDialogOptions;
    QString FCollate;
    bool FMulticolor = false;
    bool FDistinct = false;
    QString FMultiValues;
    QString FGridLayout;
    QPointer<TFormQueryDialog> FListWindow;
};
