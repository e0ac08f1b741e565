#pragma once
// The about box "Info über <product>": product name, description, version
// and date of the program file, the vendor's address with mail and web links,
// and optionally the terms of use and the notices on software of others.
// "&Weiteres..." opens the detail dialog with what the caller handed over.
//
// The caller sets the public state before ShowAbout; the databases and the
// row list are not owned and must outlive ShowAbout.

#include "framework/info/tqoradressinfo.h"

#include "framework/info/tinfodialog.h"

#include <QPixmap>
#include <QStringList>
#include <QUrl>

#include <functional>

class IQORInfoDatabase;
class QLabel;
class QTabWidget;
class QTextBrowser;
class QVBoxLayout;
class TIBDatabase;
class TQORBitBtn;

class TFrmQORInfoUeber : public TInfoDialog
{
    Q_OBJECT

public:
    explicit TFrmQORInfoUeber(QWidget *owner = nullptr);

    QPixmap Hintergrundbild;
    bool Support = false;
    TQORAdressInfo Vertrieb;
    IQORInfoDatabase *MandantDB = nullptr;
    IQORInfoDatabase *GlobalDB = nullptr;
    IQORInfoDatabase *ProgrammDB = nullptr;
    TIBDatabase *ArchivDB = nullptr;
    TIBDatabase *GlobalArchivDB = nullptr;
    const QStringList *ExtraRows = nullptr;
    bool ZeigeAGB = true;
    bool ZeigeRechtshinweis = true;
    TNotifyEvent OnBeforeShow;

    // Fills the box from the program file and the state above, then shows it
    // modally.
    int ShowAbout();

    void lblEmailClick();
    void lblInternetClick();
    void actWeiteresExecute();

    // A file version without its last zero part, and without a second one
    // when present: "1.2.0.0" gives "1.2", "1.2.3.0" "1.2.3".
    static QString ShortVersion(const QString &fileVersion);
    // The support mail to Address: subject "Supportanfrage <product>", body
    // the version and date lines and the system line. Every value travels
    // percent-encoded, blanks as "%20" and line breaks as "%0D%0A".
    static QUrl SupportMailUrl(const QString &address, const QString &product, const QString &body);

    QTabWidget *PageControl;
    QWidget *tsProdukt;
    QWidget *tsAGB;
    QWidget *tsRechtlicheHinweise;
    QWidget *pnlProdukt;
    QLabel *ImageHintergrund;
    QLabel *lblProgrammname;
    QLabel *lblBeschreibung;
    QLabel *lblVersionCaption;
    QLabel *lblVersion;
    QLabel *lblVomCaption;
    QLabel *lblVom;
    QLabel *lblVertriebAdresse;
    QLabel *lblHotlineCaption;
    QLabel *lblHotline;
    QLabel *lblTelefaxCaption;
    QLabel *lblTelefax;
    QLabel *lblEmailCaption;
    QLabel *lblEmail;
    QLabel *lblInternetCaption;
    QLabel *lblInternet;
    QLabel *lblCopyright;
    QTextBrowser *RichEdit;
    QTextBrowser *RichEditRechtlicheHinweise;
    TQORBitBtn *btnSchliessen;
    TQORBitBtn *btnWeiter;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateProductPanel();
    QTextBrowser *AddTextTab(QWidget *&tab, const char *tabName, const char *name, const QString &caption,
                             const QString &resource);
    void CreateButtons(QVBoxLayout *layout);
    void FormCreate();
    void ShowVendor();

    QVBoxLayout *FLayout = nullptr;
};
