/*
 * Lets the user choose an accounting month and whether all employees or only the current one are
 * shown, then previews the month's captured rows as a report. A preview looks up the month, lays
 * out the columns from the client's capture options, copies the matching rows into memory and
 * shows the report. The report then calls NextRow, which yields one band at a time: a person row,
 * a data row or a note row. The layout step and SetRows together reset the state NextRow works on,
 * so both must run before the report is shown. All reading uses one transaction, started on demand
 * and ended when the form is destroyed.
 */
#include "app/report/tfrmerfassungsliste.h"

#include "app/capture/calclohn.h"
#include "app/masterdata/tfrmabrmonat.h"
#include "app/start/tdmdaten.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/messages/connectaction.h"
#include "framework/messages/dbrefusal.h"
#include "framework/messages/qormsgdlg.h"
#include "platform/ibx/tibsql.h"
#include "platform/ibx/tibtransaction.h"
#include "platform/ibx/tibxsqlvar.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Marks the wage column in FColumnFields. DataText tests for it first and computes the value
// instead of taking it from the row.
const QString FeldLohn = QStringLiteral("LOHN");

// BuildColumns adds up the widths to choose the page orientation, so they must be in the unit the
// report's RemainingWidth uses.
struct TSpaltenArt
{
    double Breite;
    TReportHAlign Ausrichtung;
    QString Ueberschrift; // empty: the option's own caption
};

TSpaltenArt SpaltenArt(const QString &feldName)
{
    if (feldName == QLatin1String("ANFANGSDATUM") || feldName == QLatin1String("ENDDATUM"))
        return {1.7, TReportHAlign::Left, {}};
    if (feldName == QLatin1String("ARBEITSTAGE") || feldName == QLatin1String("VERGUETUNG"))
        return {1.5, TReportHAlign::Right, {}};
    if (feldName == QLatin1String("ARBEITSSTUNDEN"))
        return {1.5, TReportHAlign::Right, QStringLiteral("Arbeitsstd")};
    if (feldName == QLatin1String("KOSTENSTELLE"))
        return {3.5, TReportHAlign::Left, QStringLiteral("Kostenstelle")};
    if (feldName == QLatin1String("KOSTENTRAEGER"))
        return {3.5, TReportHAlign::Left, QStringLiteral("Kostenträger")};
    if (feldName == QLatin1String("LOHNART"))
        return {5.0, TReportHAlign::Left, QStringLiteral("Lohnart")};
    return {1.5, TReportHAlign::Left, {}};
}

// The column of the output view that a capture option shows.
QString ViewFeld(const QString &optionFeld)
{
    // Upper case, because ReadRows stores its keys that way and the later comparisons are
    // case-sensitive. An option "Arbeitsmenge" becomes ARBEITSTAGE and so gets that column's
    // width, alignment and two decimals.
    const QString feld = optionFeld.toUpper();
    return feld == QLatin1String("ARBEITSMENGE") ? QStringLiteral("ARBEITSTAGE") : feld;
}

// A null or missing value counts as 0, so CalcLohn and Betrag need no null handling of their own.
double Zahl(const QVariant &value)
{
    return value.toDouble();
}

// An amount with two decimals and a decimal comma, no thousands separator,
// as the capture frame shows it.
QString Betrag(double value)
{
    return FieldFormat::FormatFloat(value, QStringLiteral("0.00"));
}

// A view value as the list shows it: dates as dd.MM.yyyy, numbers in their
// shortest form with a decimal comma.
QString WertText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<QDate>())
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    // The C locale makes the result independent of the workstation's settings; only the point is
    // then exchanged, so 7.5 becomes "7,5".
    if (value.metaType() == QMetaType::fromType<double>())
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest)
            .replace(QLatin1Char('.'), QLatin1Char(','));
    return value.toString();
}

// "number - name", empty without a number.
QString NummerName(const TfrmErfassungsliste::TZeile &zeile, const char *nummer, const char *name)
{
    // Trimmed first, so a number made only of blanks counts as none. " 100 " with the name "Lager"
    // gives "100 - Lager".
    const QString nr = zeile.value(QLatin1String(nummer)).toString().trimmed();
    if (nr.isEmpty())
        return {};
    return nr + QStringLiteral(" - ") + zeile.value(QLatin1String(name)).toString();
}

// Numbers as double, dates as QDate, the rest as the engine gave them.
QVariant ZeilenWert(TIBXSQLVAR &field)
{
    // Null becomes an invalid variant, which WertText prints as empty text and Zahl reads as 0.
    if (field.IsNull())
        return {};
    const QVariant value = field.AsVariant();
    // WertText puts a decimal comma only into a double, so the other fractional types are
    // converted here. Integers keep their type and print as they are.
    if (value.metaType() == QMetaType::fromType<TNumeric>() || value.metaType() == QMetaType::fromType<float>())
        return field.AsDouble();
    // The time of day is dropped; WertText recognises a date only by the type QDate.
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return value.toDateTime().date();
    return value;
}

} // namespace

TfrmErfassungsliste::TfrmErfassungsliste(QWidget *owner, TIBDatabase *database)
    : TBasisDialogPnl(owner)
{
    setObjectName(QStringLiteral("frmErfassungsliste"));
    setWindowTitle(QStringLiteral("Erfassungsliste"));

    auto *pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto *top = new QHBoxLayout(pnlTop);
    auto *label = new QLabel(QStringLiteral("Abrechnungsmonat:"), pnlTop);
    cbMonat = new QComboBox(pnlTop);
    cbMonat->setObjectName(QStringLiteral("cbMonat"));
    // The order matters: FindMonat takes the item's index plus 1 as the month number.
    for (int monat = 1; monat <= 12; ++monat)
        cbMonat->addItem(TfrmAbrMonat::MonatName(monat));
    cbMonat->setMaxVisibleItems(12);
    // No month is preselected, so the preview stays disabled until the user picks one.
    cbMonat->setCurrentIndex(-1);
    label->setBuddy(cbMonat);
    sedtJahr = new QSpinBox(pnlTop);
    sedtJahr->setObjectName(QStringLiteral("sedtJahr"));
    // Four digits: the year is never left to a century rule.
    sedtJahr->setRange(0, 9999);
    sedtJahr->findChild<QLineEdit *>()->setMaxLength(4);
    top->addWidget(label);
    top->addWidget(cbMonat, 1);
    top->addWidget(sedtJahr);
    ClientLayout()->addWidget(pnlTop);

    rgPersonalauswahl = new QGroupBox(QStringLiteral("Personalauswahl"), this);
    rgPersonalauswahl->setObjectName(QStringLiteral("rgPersonalauswahl"));
    auto *auswahl = new QVBoxLayout(rgPersonalauswahl);
    rbAlle = new QRadioButton(QStringLiteral("Alle Personaldaten anzeigen"), rgPersonalauswahl);
    rbAlle->setObjectName(QStringLiteral("rbAlle"));
    rbAlle->setChecked(true);
    rbAktuell = new QRadioButton(QStringLiteral("Aktuell ausgewählte Person anzeigen"), rgPersonalauswahl);
    rbAktuell->setObjectName(QStringLiteral("rbAktuell"));
    auswahl->addWidget(rbAlle);
    auswahl->addWidget(rbAktuell);
    ClientLayout()->addWidget(rgPersonalauswahl);

    actVorschau = new QAction(QStringLiteral("&Vorschau"), this);
    actVorschau->setObjectName(QStringLiteral("actVorschau"));
    // The buttons inherited from the base dialog are reused: take-over becomes preview, cancel
    // becomes close.
    btnUebernehmen->SetButtonType(btnVorschau);
    btnUebernehmen->setDefault(true);
    btnAbbrechen->SetButtonType(btnSchliessen);
    ConnectAction(actVorschau, this, &TfrmErfassungsliste::actVorschauExecute);
    connect(actVorschau, &QAction::changed, this, [this] { btnUebernehmen->setEnabled(actVorschau->isEnabled()); });
    connect(cbMonat, &QComboBox::currentIndexChanged, this, &TfrmErfassungsliste::actVorschauUpdate);

    ibtrErfassungsListe = new TIBTransaction(this);
    ibtrErfassungsListe->setObjectName(QStringLiteral("ibtrErfassungsListe"));
    ibtrErfassungsListe->SetDefaultDatabase(database);
    // With read_committed, each new preview sees what others have committed meanwhile, although
    // the transaction stays open between previews; rec_version and nowait keep it from waiting for
    // their uncommitted changes.
    ibtrErfassungsListe->SetParams(
        {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
    const auto statement = [this, database](const char *name) {
        auto *sql = new TIBSQL(this);
        sql->setObjectName(QLatin1String(name));
        sql->SetDatabase(database);
        sql->SetTransaction(ibtrErfassungsListe);
        return sql;
    };
    // This SQL is fixed, and its FOLGE order becomes the left-to-right order of the columns. The
    // list's own statement gets its text in ReadRows, since that depends on the chosen employees.
    ibsqlSpalten = statement("ibsqlSpalten");
    ibsqlSpalten->SetSQL(
        QStringLiteral("SELECT * FROM KVR_BEWOPT WHERE EINTRAG = 1 AND MANDANTID = :MANDANTID ORDER BY FOLGE "));
    ibsqlErfassungsliste = statement("ibsqlErfassungsliste");

    // Must come after the controls, the action and the connections exist, because it sets the year
    // and updates the enabled state.
    FormCreate();
    resize(sizeHint().expandedTo(QSize(353, 153 + pnlDialogButtons->height())));
}

TfrmErfassungsliste::~TfrmErfassungsliste()
{
    // Done here because the transaction is a child object, which the QObject base destructor
    // deletes only after this body has run.
    FormDestroy();
}

void TfrmErfassungsliste::FormCreate()
{
    sedtJahr->setValue(QDate::currentDate().year());
    FReport = std::make_unique<TkvrfrxReport>(QStringLiteral("Erfassungsliste"));
    actVorschauUpdate();
}

void TfrmErfassungsliste::FormShow()
{
    // Without a personnel number there is no current person to filter by. The number is checked at
    // each showing, so it may be set after construction.
    rbAktuell->setEnabled(!FPersonalNr.trimmed().isEmpty());
}

void TfrmErfassungsliste::FormDestroy()
{
    if (!ibtrErfassungsListe->InTransaction())
        return;
    // Only read: the commit just ends the transaction, and when it cannot
    // (the server gone with the connection) nothing is lost by letting it
    // go. Closing the dialog must not fail for it.
    try {
        ibtrErfassungsListe->Commit();
    } catch (const Exception &e) {
        // A lost connection is an expected way for the transaction to end, so only other failures
        // are logged.
        if (DbRefusalOf(e) != TDbRefusal::ConnectionLost)
            qWarning("capture list: its read transaction did not end: %s", qUtf8Printable(e.Message()));
        ibtrErfassungsListe->Abandon();
    }
}

void TfrmErfassungsliste::showEvent(QShowEvent *event)
{
    FormShow();
    TBasisDialogPnl::showEvent(event);
}

void TfrmErfassungsliste::btnUebernehmenClick()
{
    // Goes through the action, so button and action share one handler and one enabled state.
    if (actVorschau->isEnabled())
        actVorschau->trigger();
}

void TfrmErfassungsliste::actVorschauUpdate()
{
    actVorschau->setEnabled(cbMonat->currentIndex() >= 0);
    // QAction::changed is emitted only when something changes. Setting the button directly keeps
    // both equal even when the action already had the right state.
    btnUebernehmen->setEnabled(actVorschau->isEnabled());
}

void TfrmErfassungsliste::StartTransaction()
{
    // Callable repeatedly: a transaction still active from an earlier preview is used again.
    if (!ibtrErfassungsListe->InTransaction())
        ibtrErfassungsListe->StartTransaction();
}

qint64 TfrmErfassungsliste::FindMonat()
{
    // A month is looked up by its first day: index 2 with 2024 gives 1 March 2024. Year 0 or no
    // chosen month makes the date invalid and returns -1, the same result as a month not in the
    // table.
    const QDate monat(sedtJahr->value(), cbMonat->currentIndex() + 1, 1);
    if (!monat.isValid())
        return -1;
    TIBSQL sql;
    sql.SetDatabase(ibtrErfassungsListe->DefaultDatabase());
    sql.SetTransaction(ibtrErfassungsListe);
    sql.SetSQL(QStringLiteral("SELECT ID FROM KVR_MONAT M WHERE M.ABRECHMONAT = :ABRECHMONAT"));
    sql.ParamByName(QStringLiteral("ABRECHMONAT")).SetAsDate(monat);
    sql.ExecQuery();
    const qint64 id = sql.Eof() ? -1 : sql.FieldByName(QStringLiteral("ID")).AsInt64();
    sql.Close();
    return id;
}

void TfrmErfassungsliste::actVorschauExecute()
{
    // A connection whose server went away since the last preview is made
    // anew first; while the server is away the clerk is told so once.
    if (dmDaten && !dmDaten->EnsureConnection())
        return;
    // When ReadList returns false it has already told the user why, so nothing more is shown.
    if (ReadList())
        FReport->ShowReport(this);
}

bool TfrmErfassungsliste::ReadList()
{
    StartTransaction();
    const qint64 monatID = FindMonat();
    // Checked before anything is rebuilt, so an unknown month leaves the previous layout and rows
    // untouched.
    if (monatID < 0) {
        ErrorDlg(QStringLiteral("Der Abrechnungsmonat existiert nicht."));
        return false;
    }
    BuildLayout();
    ReadRows(monatID);
    return true;
}

void TfrmErfassungsliste::ReadRows(qint64 monatID)
{
    // The view's own client column keeps the list to the current client.
    QString sql = QStringLiteral(
        "SELECT * FROM VW_KVR_BEWDAT_AUSGABE WHERE AKTIV = 1 AND AMONAT = :AMONAT AND MANDANTID = :MANDANTID");
    // The parameter exists only when this condition is added, so the test must match the one that
    // sets PERSONALNR below.
    if (rbAktuell->isChecked())
        sql += QStringLiteral(" AND PERSONALNR = :PERSONALNR");
    // NextRow starts a new person whenever PERSONALNUMMER changes, so rows of one person must be
    // adjacent; otherwise that person's heading would appear several times.
    sql += QStringLiteral(" ORDER BY PERSONALNUMMER, ID");
    ibsqlErfassungsliste->SetSQL(sql);
    ibsqlErfassungsliste->ParamByName(QStringLiteral("AMONAT")).SetAsInt64(monatID);
    ibsqlErfassungsliste->ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMandantID);
    if (rbAktuell->isChecked())
        ibsqlErfassungsliste->ParamByName(QStringLiteral("PERSONALNR")).SetAsString(FPersonalNr);
    // All rows are held in memory, so the statement is closed before the report runs, and NextRow
    // can tell the last row by the count.
    QList<TZeile> rows;
    ibsqlErfassungsliste->ExecQuery();
    const int count = ibsqlErfassungsliste->FieldCount();
    for (; !ibsqlErfassungsliste->Eof(); ibsqlErfassungsliste->Next()) {
        TZeile zeile;
        for (int i = 0; i < count; ++i) {
            TIBXSQLVAR &field = ibsqlErfassungsliste->Field(i);
            zeile.insert(field.Name().toUpper(), ZeilenWert(field));
        }
        rows.append(std::move(zeile));
    }
    ibsqlErfassungsliste->Close();
    SetRows(std::move(rows));
}

void TfrmErfassungsliste::BuildLayout()
{
    StartTransaction();
    QList<TSpalte> spalten;
    ibsqlSpalten->ParamByName(QStringLiteral("MANDANTID")).SetAsInt64(FMandantID);
    ibsqlSpalten->ExecQuery();
    for (; !ibsqlSpalten->Eof(); ibsqlSpalten->Next())
        spalten.append({ibsqlSpalten->FieldByName(QStringLiteral("FELDNAME")).AsString(),
                        ibsqlSpalten->FieldByName(QStringLiteral("BEZEICHNUNG")).AsString()});
    ibsqlSpalten->Close();
    // From here on no database is needed; BuildColumns works on the option list alone.
    BuildColumns(spalten);
}

// Builds the columns in a fixed order: the options, the wage, then a filler up to the page width.
// FColumnFields runs parallel to the report's data columns but has no entry for the filler.
void TfrmErfassungsliste::BuildColumns(const QList<TSpalte> &spalten)
{
    // Drops the columns of the previous preview; without it they would pile up. Clearing
    // FCurrentPerson makes the first row start with a person row again, even if the last preview
    // ended on the same employee.
    FReport->ResetLayout();
    FColumnFields.clear();
    FCurrentPerson.clear();
    double total = 0.0;
    FReport->Heading().Text = QStringLiteral("<b>Erfassungsliste</b>\r\n") + cbMonat->currentText() + QLatin1Char(' ')
        + QString::number(sedtJahr->value());

    for (const TSpalte &spalte : spalten) {
        const QString feld = ViewFeld(spalte.FeldName);
        const TSpaltenArt art = SpaltenArt(feld);
        FColumnFields.append(feld);
        FReport->AddColumn(art.Ausrichtung, art.Ueberschrift.isEmpty() ? spalte.Bezeichnung : art.Ueberschrift,
                           art.Breite);
        total += art.Breite;
    }
    FReport->AddColumn(TReportHAlign::Right, QStringLiteral("Lohn"), 1.6);
    FColumnFields.append(FeldLohn);
    total += 1.6;
    // The wage column is the last one only at this point, before the filler is added.
    FReport->GetDataColumn(FReport->DataColumnCount() - 1)->FillColor = FReport->Colors.HeaderBackground;

    // Two dates (1.7 each), wage type (5.0), cost centre and cost unit (3.5 each) plus the wage
    // (1.6) make 17.0 and stay upright; a further 1.5 column gives 18.5 and turns the page. This
    // comes before RemainingWidth is read, as the widths below build on it.
    if (total > 18.0)
        FReport->SetLandscape();
    // Remaining width plus the columns' total is the whole line, so person and note rows span all
    // columns, filler included.
    TReportMemo *line = FReport->AddLineMemo(TReportHAlign::Left, FReport->RemainingWidth() + total);
    line->FrameSides = FrameAll;
    const double rest = FReport->RemainingWidth();
    // The tolerance keeps a rounding remainder of the added widths from creating a sliver of a
    // column.
    if (rest > 0.001)
        FReport->AddColumn(TReportHAlign::Left, QString(), rest);
    FReport->FitHeaderRows();

    FReport->Report().SetNextRecord([this] { return NextRow(); });
    FOpenNote.clear();
}

// FRowNo is the number of data rows already printed, and so also the index of the next one.
void TfrmErfassungsliste::SetRows(QList<TZeile> rows)
{
    FRows = std::move(rows);
    FRowCount = FRows.size();
    FRowNo = 0;
}

// Prepares the next band and returns false when nothing is left. Employee A with two rows, the
// second with a note, then B with one row without a note, gives: person A, data, data, note,
// person B, data, end.
bool TfrmErfassungsliste::NextRow()
{
    if (FRowNo >= FRows.size()) {
        // The last row's note still needs a band of its own; clearing it afterwards lets the
        // following call end the report.
        if (FOpenNote.isEmpty())
            return false;
        PrintNoteRow();
        FOpenNote.clear();
        return true;
    }
    const QString person = FRows.at(FRowNo).value(QStringLiteral("PERSONALNUMMER")).toString();
    // A change of person does not advance FRowNo. With a note open it takes two calls, first the
    // note of the previous person, then the new person's row, before the data row is reached.
    if (person != FCurrentPerson) {
        if (!FOpenNote.isEmpty()) {
            PrintNoteRow();
            FOpenNote.clear();
        } else {
            PrintPersonRow();
        }
        // Prepares the first data row of the person, which needs a top line; the data columns are
        // hidden in the current band.
        SetDataFrames(FrameLeft | FrameRight | FrameTop);
        FLastWasData = false;
        return true;
    }
    // Advanced before printing, which is why PrintDataRow reads index FRowNo - 1 while
    // PrintPersonRow reads FRowNo.
    ++FRowNo;
    if (FLastWasData)
        SetDataFrames(FrameLeft | FrameRight);
    // Only the very last row needs its own bottom line, added to the sides already set. Elsewhere
    // a person's rows are followed by a fully framed note or person row.
    if (FRowNo == FRowCount)
        for (qsizetype i = 0; i < FReport->DataColumnCount(); ++i)
            FReport->GetDataColumn(i)->FrameSides |= FrameBottom;
    PrintDataRow();
    FLastWasData = true;
    return true;
}

void TfrmErfassungsliste::SetDataFrames(unsigned sides)
{
    for (qsizetype i = 0; i < FReport->DataColumnCount(); ++i)
        FReport->GetDataColumn(i)->FrameSides = sides;
}

void TfrmErfassungsliste::PrintPersonRow()
{
    const TZeile &zeile = FRows.at(FRowNo);
    TReportMemo *line = FReport->GetLineMemo(0);
    line->FillColor = FReport->Colors.PersonRowBackground;
    FReport->DataBand().Stretched = false;
    // Without this, NextRow would see a change of person at each call and never reach the data
    // row.
    FCurrentPerson = zeile.value(QStringLiteral("PERSONALNUMMER")).toString();
    // Person, note and data rows share one band, so each print method must switch both the columns
    // and the line memo.
    FReport->ShowDataColumns(false);
    FReport->ShowLineMemos(true);
    line->Text = zeile.value(QStringLiteral("PERSONALNR")).toString().trimmed() + QStringLiteral(" - ")
        + zeile.value(QStringLiteral("PERSONALNAME")).toString();
    // The preview's outline leads to each employee's person row.
    FReport->DataBand().OutlineText = line->Text;
}

void TfrmErfassungsliste::PrintNoteRow()
{
    TReportMemo *line = FReport->GetLineMemo(0);
    line->FillColor = TReportMemo::NoFill;
    // A note of several lines prints whole; person and data rows keep the
    // band's height.
    FReport->DataBand().Stretched = true;
    // Otherwise the text set by the last person row would remain on this band too.
    FReport->DataBand().OutlineText.clear();
    FReport->ShowDataColumns(false);
    FReport->ShowLineMemos(true);
    line->Text = FOpenNote;
}

void TfrmErfassungsliste::PrintDataRow()
{
    const TZeile &zeile = FRows.at(FRowNo - 1);
    FReport->DataBand().Stretched = false;
    FReport->DataBand().OutlineText.clear();
    FReport->ShowDataColumns(true);
    FReport->ShowLineMemos(false);
    // Runs over FColumnFields and not over the report's columns, so the filler stays without text.
    for (qsizetype i = 0; i < FColumnFields.size(); ++i)
        FReport->GetDataColumn(i)->Text = DataText(FColumnFields.at(i), zeile);
    // Kept until the person changes or the rows end. Each data row replaces it, so the note
    // printed is that of the person's last row.
    FOpenNote = zeile.value(QStringLiteral("NACHRICHT")).toString();
}

QString TfrmErfassungsliste::DataText(const QString &feldName, const TZeile &zeile) const
{
    const auto wert = [&zeile](const char *name) { return zeile.value(QLatin1String(name)); };
    // Computed from the row's unformatted values, so rounding for display in other columns does
    // not enter the wage.
    if (feldName == FeldLohn)
        return Betrag(CalcLohn(wert("BUCHART").toString(), wert("VERARBKZ").toString(), Zahl(wert("ARBEITSTAGE")),
                               Zahl(wert("ARBEITSSTUNDEN")), Zahl(wert("VERGUETUNG")), Zahl(wert("FAKTOR")),
                               Zahl(wert("UEBERSTUNDEN")), Zahl(wert("UEBERSTUNDENZUSCHLAG"))));
    if (feldName == QLatin1String("LOHNART"))
        return wert("LOHNARTNUMMER").toString().trimmed() + QStringLiteral(" - ")
            + wert("LOHNARTBEZEICHNUNG").toString();
    // An empty amount prints as "0,00", because Zahl turns null into 0.
    if (feldName == QLatin1String("ARBEITSTAGE") || feldName == QLatin1String("ARBEITSSTUNDEN")
        || feldName == QLatin1String("VERGUETUNG"))
        return Betrag(Zahl(zeile.value(feldName)));
    if (feldName == QLatin1String("KOSTENSTELLE"))
        return NummerName(zeile, "KSTNUMMER", "KSTBEZEICHNUNG");
    if (feldName == QLatin1String("KOSTENTRAEGER"))
        return NummerName(zeile, "KTRNUMMER", "KTRBEZEICHNUNG");
    // Remaining fields print as stored; a name the view does not have gives an empty cell.
    return WertText(zeile.value(feldName));
}
