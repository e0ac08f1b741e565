#pragma once
// The password prompt at start-up ("Anmeldung"). It ends with mrOk only
// when the entered password's digest equals the one stored in the settings;
// "Beenden", Esc and the close box end it with mrCancel. There is no limit
// on attempts. A wrong entry stays in the edit for correction.

#include <QDialog>

class QLabel;
class QLineEdit;
class TQORBitBtn;
class TQORIbDb;
class TqorResImage;

class TfrmLogin : public QDialog
{
    Q_OBJECT

public:
    // Database: where the stored digest is read, at each attempt; not owned.
    TfrmLogin(TQORIbDb *database, QWidget *owner = nullptr);

    TqorResImage *imgLogin;
    QLabel *labPrompt;
    QLineEdit *edtPasswort;
    TQORBitBtn *btnEinloggen;
    TQORBitBtn *btnBeenden;

    void btnEinloggenClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString StoredDigest() const;

    TQORIbDb *FDatabase;
};
