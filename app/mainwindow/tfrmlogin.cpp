/*
 * Asks for a password and compares digests, not plain texts: the entry goes through GetMD5Hash,
 * and the result is matched against the string that StoredDigest reads from the settings. Only a
 * match reaches done(mrOk); an empty or wrong entry returns with the dialog still open, and reject
 * ends it with mrCancel. The settings store is made anew for each comparison, so nothing read is
 * kept between two tries.
 */
#include "app/mainwindow/tfrmlogin.h"

#include "app/mainwindow/getmd5hash.h"
#include "framework/db/settings/tibvaluelist.h"
#include "framework/core/qormodalresult.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/core/tprogramconfig.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/images/tqorresimage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

TfrmLogin::TfrmLogin(TQORIbDb *database, QWidget *owner)
    : QDialog(owner)
    , FDatabase(database)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Anmeldung"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(295, 98);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    imgLogin = new TqorResImage(this);
    imgLogin->setObjectName(QStringLiteral("imgLogin"));
    imgLogin->setGeometry(8, 11, 48, 48);
    imgLogin->SetPictureResourceName(QStringLiteral("BENUTZER_LOGIN_48"));

    labPrompt = new QLabel(QStringLiteral("Bitte geben Sie Ihr Passwort ein"), this);
    labPrompt->setObjectName(QStringLiteral("labPrompt"));
    labPrompt->move(70, 8);

    edtPasswort = new QLineEdit(this);
    edtPasswort->setObjectName(QStringLiteral("edtPasswort"));
    edtPasswort->setGeometry(70, 30, 216, 23);
    edtPasswort->setFont(QFont(QStringLiteral("Arial"), 9));
    edtPasswort->setMaxLength(20);
    edtPasswort->setEchoMode(QLineEdit::Password);
    // The style property takes a Unicode code point; 42 is the asterisk.
    edtPasswort->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    btnEinloggen = new TQORBitBtn(this);
    btnEinloggen->setObjectName(QStringLiteral("btnEinloggen"));
    btnEinloggen->setGeometry(183, 62, 103, 25);
    btnEinloggen->SetCaption(QStringLiteral("Einloggen"));
    // With autoDefault off on both buttons, btnEinloggen stays the default one wherever the focus
    // is; otherwise a focused btnBeenden would take Enter over.
    btnEinloggen->setAutoDefault(false);
    btnEinloggen->setDefault(true);
    connect(btnEinloggen, &QPushButton::clicked, this, &TfrmLogin::btnEinloggenClick);

    btnBeenden = new TQORBitBtn(this);
    btnBeenden->setObjectName(QStringLiteral("btnBeenden"));
    btnBeenden->setGeometry(70, 62, 103, 25);
    btnBeenden->SetCaption(QStringLiteral("Beenden"));
    btnBeenden->setAutoDefault(false);
    connect(btnBeenden, &QPushButton::clicked, this, &TfrmLogin::reject);

    setTabOrder(edtPasswort, btnEinloggen);
    setTabOrder(btnEinloggen, btnBeenden);
    edtPasswort->setFocus();
}

void TfrmLogin::btnEinloggenClick()
{
    const QString entered = GetMD5Hash(edtPasswort->text());
    if (entered == GetMD5Hash(QString())) {
        ShowMessage(QStringLiteral("Bitte geben Sie ein Passwort ein!"));
        return;
    }
    const QString stored = StoredDigest();
    if (stored != entered) {
        InfoDlg(QStringLiteral("Passwort ist falsch!"));
        // Selected, so that the next try replaces it; the edit may have kept
        // the focus all along (Enter), so no entry selects it.
        edtPasswort->setFocus();
        edtPasswort->selectAll();
        return;
    }
    // This notice comes only after the match and does not stop the login: done(mrOk) follows it in
    // any case.
    if (stored == GetMD5Hash(TProgramConfig::Instance().DefaultLoginPassword()))
        InfoDlg(QStringLiteral("Ihr Passwort steht noch auf dem Standartwert!\rBitte ändern Sie dieses..."));
    done(mrOk);
}

// QDialog's own version would end with Rejected; overriding it lets the button, Esc and the close
// box share one modal result.
void TfrmLogin::reject()
{
    done(mrCancel);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The frame geometry includes the title bar, so the whole window is centred in the area
        // the task bar leaves free. move takes the frame's corner too, which is why topLeft fits
        // without a correction.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QString TfrmLogin::StoredDigest() const
{
    TIBValueList store(FDatabase);
    return store.ReadString(QStringLiteral("Einstellung"), QStringLiteral("Passwort"), QString());
}
