/*
 * Shows a modal about box with the product's version data, the vendor's contact details and, on
 * request, two legal texts. The constructor builds all widgets and loads the texts, while
 * ShowAbout applies the flags, picture and vendor data set by the caller and then runs the dialog.
 * Clicks on the contact labels arrive through eventFilter and open a prepared mail or the web
 * page. A further button passes the caller's databases and settings on to TfrmProgInfoDetail.
 */
#include "framework/info/tfrmqorinfoueber.h"

#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qormodalresult.h"
#include "framework/core/qorsysutils.h"
#include "framework/info/qorprogramfile.h"
#include "framework/info/qorwindowsversion.h"
#include "framework/info/tfrmproginfodetail.h"
#include "platform/win/shellopen.h"

#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The name may be null, in which case the label gets no object name. The parent owns the label.
QLabel *NewLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Blue, underlined and with the hand cursor, like a link of a web page.
void MakeLink(QLabel *label, const QString &hint)
{
    // Starts from the label's own font, so that size and weight stay and only the underline is
    // added.
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    // QLabel draws plain text in the WindowText colour, so this is the role to change.
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(hint);
}

// Returns an empty string when the resource cannot be opened, so the tab would then simply be
// blank.
QString ResourceText(const QString &resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Encodes everything but letters, digits and "-", ".", "_", "~". "A&B" becomes "A%26B", and a line
// break "\r\n" becomes "%0D%0A".
QString Encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

// The page tsProdukt has to exist before CreateProductPanel, which uses it as a parent. FormCreate
// comes last because it needs both text views.
TFrmQORInfoUeber::TFrmQORInfoUeber(QWidget *owner)
    : TInfoDialog(owner)
{
    setObjectName(QStringLiteral("FrmQORInfoUeber"));
    setWindowTitle(QStringLiteral("Info über"));
    setFixedSize(408, 365);

    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(4, 4, 4, 4);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    FLayout->addWidget(PageControl, 1);

    tsProdukt = new QWidget(PageControl);
    tsProdukt->setObjectName(QStringLiteral("tsProdukt"));
    auto *productLayout = new QVBoxLayout(tsProdukt);
    productLayout->setContentsMargins(0, 0, 0, 0);
    CreateProductPanel();
    productLayout->addWidget(pnlProdukt);
    PageControl->addTab(tsProdukt, QStringLiteral("Produkt"));
    RichEdit = AddTextTab(tsAGB, "tsAGB", "RichEdit", QStringLiteral("Allgemeine Geschäftsbedingungen (AGB)"),
                          QStringLiteral(":/info/agb.html"));
    RichEditRechtlicheHinweise = AddTextTab(tsRechtlicheHinweise, "tsRechtlicheHinweise",
                                            "RichEditRechtlicheHinweise", QStringLiteral("Rechtliche Hinweise"),
                                            QStringLiteral(":/info/rechtshinweise.html"));

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    FLayout->addWidget(separator);
    CreateButtons(FLayout);

    FormCreate();
}

// Lays out the panel with fixed captions but without product or vendor data; ShowAbout and
// ShowVendor fill in the values later.
void TFrmQORInfoUeber::CreateProductPanel()
{
    pnlProdukt = new QWidget(tsProdukt);
    pnlProdukt->setObjectName(QStringLiteral("pnlProdukt"));
    pnlProdukt->setFixedSize(400, 300);
    ImageHintergrund = NewLabel(pnlProdukt, "ImageHintergrund");
    // The picture is placed by hand at the full size of the panel and kept out of the grid, so the
    // labels can lie on top of it.
    ImageHintergrund->setGeometry(0, 0, 400, 300);
    ImageHintergrund->setScaledContents(true);

    auto *grid = new QGridLayout(pnlProdukt);
    grid->setVerticalSpacing(2);
    lblProgrammname = NewLabel(pnlProdukt, "lblProgrammname");
    QFont name = lblProgrammname->font();
    name.setPointSize(20);
    name.setBold(true);
    name.setItalic(true);
    lblProgrammname->setFont(name);
    lblBeschreibung = NewLabel(pnlProdukt, "lblBeschreibung");
    QFont description = lblBeschreibung->font();
    description.setPointSize(11);
    description.setBold(true);
    lblBeschreibung->setFont(description);
    grid->addWidget(lblProgrammname, 0, 0, 1, 2);
    grid->addWidget(lblBeschreibung, 1, 0, 1, 2);

    int row = 2;
    // Creates a caption and its value side by side. The label pointers are passed by reference,
    // because the call is what sets the member variables.
    const auto pair = [this, grid, &row](QLabel *&caption, const char *captionName, const QString &text,
                                         QLabel *&value, const char *valueName) {
        caption = NewLabel(pnlProdukt, captionName, text);
        value = NewLabel(pnlProdukt, valueName);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    pair(lblVersionCaption, "lblVersionCaption", QStringLiteral("Version:"), lblVersion, "lblVersion");
    pair(lblVomCaption, "lblVomCaption", QStringLiteral("vom:"), lblVom, "lblVom");
    grid->addWidget(NewLabel(pnlProdukt, "lblVertrieb", QStringLiteral("Vertrieb und technische Unterstützung")),
                    row++, 0, 1, 2);
    lblVertriebAdresse = NewLabel(pnlProdukt, "lblVertriebAdresse");
    grid->addWidget(lblVertriebAdresse, row++, 0, 1, 2);
    pair(lblHotlineCaption, "lblHotlineCaption", QStringLiteral("Hotline:"), lblHotline, "lblHotline");
    pair(lblTelefaxCaption, "lblTelefaxCaption", QStringLiteral("Telefax:"), lblTelefax, "lblTelefax");
    pair(lblEmailCaption, "lblEmailCaption", QStringLiteral("E-Mail:"), lblEmail, "lblEmail");
    pair(lblInternetCaption, "lblInternetCaption", QStringLiteral("Internet:"), lblInternet, "lblInternet");
    lblCopyright = NewLabel(pnlProdukt, "lblCopyright");
    grid->addWidget(lblCopyright, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    MakeLink(lblEmail, QStringLiteral("E-Mail schreiben"));
    MakeLink(lblInternet, QStringLiteral("Internetseite öffnen"));
    for (QLabel *link : {lblEmail, lblInternet, lblCopyright})
        link->installEventFilter(this);
    // The picture and the labels share one parent, so the picture has to be at the bottom of the
    // stack or it would cover them.
    ImageHintergrund->lower();
}

// Creates a tab with a text view and returns the view; the page itself goes back through the
// reference tab, since ShowAbout needs it to show or hide the tab.
QTextBrowser *TFrmQORInfoUeber::AddTextTab(QWidget *&tab, const char *tabName, const char *name,
                                           const QString &caption, const QString &resource)
{
    tab = new QWidget(PageControl);
    tab->setObjectName(QString::fromLatin1(tabName));
    auto *layout = new QVBoxLayout(tab);
    auto *view = new QTextBrowser(tab);
    view->setObjectName(QString::fromLatin1(name));
    view->setReadOnly(true);
    // A click on a link in the text neither replaces the text nor opens a browser.
    view->setOpenLinks(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Stored on the view, so that FormCreate can load each text without a list of its own.
    view->setProperty("resource", resource);
    layout->addWidget(view);
    PageControl->addTab(tab, caption);
    return view;
}

// Puts the button for further details on the left and the close button on the right, with the
// stretch between them.
void TFrmQORInfoUeber::CreateButtons(QVBoxLayout *layout)
{
    btnWeiter = new TQORBitBtn(this);
    btnWeiter->setObjectName(QStringLiteral("btnWeiter"));
    btnWeiter->SetCaption(QStringLiteral("&Weiteres..."));
    // Keeps the Enter key from opening the detail dialog.
    btnWeiter->setAutoDefault(false);
    connect(btnWeiter, &QPushButton::clicked, this, &TFrmQORInfoUeber::actWeiteresExecute);

    btnSchliessen = NewCloseButton();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnWeiter);
    buttons->addStretch(1);
    buttons->addWidget(btnSchliessen);
    layout->addLayout(buttons);
}

void TFrmQORInfoUeber::FormCreate()
{
    // Both texts come from the program's resources: nothing is written to a
    // folder that another user could reach.
    for (QTextBrowser *view : {RichEdit, RichEditRechtlicheHinweise})
        view->setHtml(ResourceText(view->property("resource").toString()));
}

// Applies everything the caller has set, so the flags, picture and vendor data have to be in place
// before the call. Returns the result of exec.
int TFrmQORInfoUeber::ShowAbout()
{
    if (!Hintergrundbild.isNull())
        ImageHintergrund->setPixmap(Hintergrundbild);
    PageControl->setCurrentWidget(tsProdukt);

    PageControl->setTabVisible(PageControl->indexOf(tsAGB), ZeigeAGB);
    PageControl->setTabVisible(PageControl->indexOf(tsRechtlicheHinweise), ZeigeRechtshinweis);
    // With neither text to show, a tab bar with a single tab would be pointless. The panel is
    // moved into the dialog's own layout, which also gives it a new parent; otherwise it would
    // vanish together with the tab control.
    if (!ZeigeAGB && !ZeigeRechtshinweis) {
        FLayout->insertWidget(0, pnlProdukt);
        PageControl->hide();
    }

    const QString product = GetAppVersionInfoString(QStringLiteral("ProductName"));
    setWindowTitle(QStringLiteral("Info über ") + product);
    lblProgrammname->setText(product);
    lblBeschreibung->setText(GetAppVersionInfoString(QStringLiteral("FileDescription")));
    lblCopyright->setText(GetAppVersionInfoString(QStringLiteral("LegalCopyright")));
    lblVersion->setText(ShortVersion(GetAppVersionInfoString(QStringLiteral("FileVersion"))));
    lblVom->setText(ProgramFileDateText());
    ShowVendor();
    return exec();
}

// Copies the vendor data into the labels. The click handlers later read the addresses from these
// labels and not from Vertrieb.
void TFrmQORInfoUeber::ShowVendor()
{
    lblVertriebAdresse->setText(Vertrieb.Bezeichnung + QStringLiteral("\r\n") + Vertrieb.Strasse
                                + QStringLiteral("\r\n") + Vertrieb.Ort);
    // The table holds references to the vendor's texts and not copies, which is fine because it
    // lives only within this call.
    const struct
    {
        QLabel *caption;
        QLabel *value;
        const QString &text;
    } rows[] = {
        {lblHotlineCaption, lblHotline, Vertrieb.Hotline},
        {lblTelefaxCaption, lblTelefax, Vertrieb.Fax},
        {lblEmailCaption, lblEmail, Vertrieb.Email},
        {lblInternetCaption, lblInternet, Vertrieb.Webseite},
    };
    for (const auto &row : rows) {
        row.value->setText(row.text);
        // Caption and value are hidden together, so an empty detail leaves no lone caption. Both
        // are set on every call, so a row can also come back.
        row.caption->setVisible(!row.text.isEmpty());
        row.value->setVisible(!row.text.isEmpty());
    }
}

QString TFrmQORInfoUeber::ShortVersion(const QString &fileVersion)
{
    QString version = fileVersion;
    for (int i = 0; i < 2 && version.endsWith(QLatin1String(".0")); ++i)
        version.chop(2);
    return version;
}

// Builds a mailto URL without opening it, from its arguments alone. Blanks around the address are
// dropped.
QUrl TFrmQORInfoUeber::SupportMailUrl(const QString &address, const QString &product, const QString &body)
{
    // Encoded here, so that "&", "#", "%" or umlauts in a value stay part of
    // it; the query keeps what is already encoded.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Subject"), Encoded(QStringLiteral("Supportanfrage ") + product));
    query.addQueryItem(QStringLiteral("Body"), Encoded(body));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    url.setQuery(query);
    return url;
}

// Writes the mail body from the labels as shown, so it carries the shortened version, followed by
// the system's version number and name.
void TFrmQORInfoUeber::lblEmailClick()
{
    QString system;
    GetWindowsVersionText(system);
    // Both values go into one call of arg, so a "%1" that happened to occur in the first value
    // would not be replaced by the second.
    const QString body = lblVersionCaption->text() + QLatin1Char(' ') + lblVersion->text() + QStringLiteral("\r\n")
                         + lblVomCaption->text() + QLatin1Char(' ') + lblVom->text() + QStringLiteral("\r\n")
                         + QStringLiteral("Windowsversion %1: %2 ").arg(WindowsVersionNumberText(), system);
    ShellOpen(SupportMailUrl(lblEmail->text(), GetAppVersionInfoString(QStringLiteral("ProductName")), body));
}

void TFrmQORInfoUeber::lblInternetClick()
{
    const QString address = lblInternet->text().trimmed();
    if (!address.isEmpty())
        ShellOpen(QUrl::fromUserInput(address));
}

// Builds a new detail dialog for each click and destroys it on return. All settings have to be
// handed over before ShowDetails, which fills the tabs. An exception from filling comes out of
// here once the dialog has closed.
void TFrmQORInfoUeber::actWeiteresExecute()
{
    TfrmProgInfoDetail detail(this);
    detail.SetSupport(Support);
    detail.SetExtraRows(ExtraRows);
    detail.OnBeforeShow = OnBeforeShow;
    detail.OnHelp = OnHelp;
    detail.MandantDB = MandantDB;
    detail.GlobalDB = GlobalDB;
    detail.ProgrammDB = ProgrammDB;
    detail.ArchivDB = ArchivDB;
    detail.GlobalArchivDB = GlobalArchivDB;
    detail.ShowDetails();
}

bool TFrmQORInfoUeber::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts to the release, whichever mouse button it was. Other events, and releases on other
    // objects, only pass through.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblEmail)
            lblEmailClick();
        else if (watched == lblInternet || watched == lblCopyright)
            lblInternetClick();
    }
    // The event is not swallowed: after the click has been handled, the base class still decides
    // what happens to it.
    return TInfoDialog::eventFilter(watched, event);
}

