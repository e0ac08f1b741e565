#pragma once
// The settings dialog "Einstellungen": the current client's capture-column
// options (KVR_BEWOPT) and the program-wide flags of section "EINSTELLUNG",
// including the start-up login and its password.
//
// Option changes (the three check boxes of an option, its place in the
// order) are written and committed at once through the dialog's own
// transaction; "Abbrechen" does not undo them. A failing option statement
// is rolled back, shown, and the option shown again as stored.
//
// The flags are written only by "Übernehmen", all of them in one settings
// store committed together: either every flag reaches the database or, when
// the write or the commit fails, none does; the failure is shown and the
// dialog stays open. Password findings keep the dialog open too, after the
// other flags were written.
//
// The login check box shows the rule the login itself follows, so a damaged
// value is shown switched on and cannot be switched off unseen. Leaving the
// password change mode empties the three password edits, so switching the
// login on without a stored password is always refused.
//
// Create it with the main window (its current client), exec() it, free it.

#include "framework/forms/tbasisdialogpnl.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class TfrmMain;
class TIBSQL;
class TIBTransaction;
class TIBValueList;
class TMessageList;

class TfrmEinstellung : public TBasisDialogPnl
{
    Q_OBJECT

public:
    explicit TfrmEinstellung(TfrmMain &main);
    ~TfrmEinstellung() override;

    // The handlers of the option list, its spin button, the option boxes
    // and the password group.
    void lbDatenfelderClick();
    void sbDatenfelderUpClick();
    void sbDatenfelderDownClick();
    void cbEinbeziehenClick();
    void cbEingabepflichtClick();
    void cbUebernahmeClick();
    void cBPasswortAbfrageClick();
    void btnPasswortEditClick();

    // True while the three password edits are shown.
    bool IsPasswortChangeMode() const;

    QTabWidget *PageControlEinstellung;

    QListWidget *lbDatenfelder;
    QWidget *sbDatenfelder;
    QToolButton *sbDatenfelderUp;
    QToolButton *sbDatenfelderDown;
    QLineEdit *edtBezeichnung;
    QCheckBox *cbEingabepflicht;
    QCheckBox *cbUebernahme;
    QCheckBox *cbEinbeziehen;
    QCheckBox *cbBewOptAutoDatensatz;

    QCheckBox *cbDatenKtr;
    QCheckBox *cbDatenKst;
    QCheckBox *cbDatenLohnarten;
    QCheckBox *cbDatenPersonaldaten;
    QCheckBox *cbDatenBewegdaten;
    QCheckBox *cbSpeichernButton;

    QCheckBox *cbImpKtr;
    QCheckBox *cbImpKst;
    QCheckBox *cbImpLohnarten;
    QCheckBox *cbImpPersonaldaten;
    QCheckBox *cbImpBewegdaten;

    QCheckBox *cbKtr;
    QCheckBox *cbKst;
    QCheckBox *cbLohnarten;
    QCheckBox *cbPersonaldaten;
    QCheckBox *cbBewegdaten;
    QCheckBox *cbBenachrichtigungen;

    QGroupBox *gbPasswort;
    QCheckBox *cBPasswortAbfrage;
    QPushButton *btnPasswortEdit;
    QLineEdit *edtPasswortAlt;
    QLineEdit *edtPasswortNeu;
    QLineEdit *edtPasswortWdh;

    TIBTransaction *ibtrWriteEinstellung;
    TIBSQL *ibSQLEinstellung;

protected:
    void btnUebernehmenClick() override;

private:
    struct TOption
    {
        qint64 ID;
        QString Bezeichnung;
    };
    // What "Übernehmen" decided about the login: the values to write (none
    // when unset), whether the dialog may close, and whether to remind that
    // a password is needed.
    struct TPasswortSchritt
    {
        std::optional<bool> Abfrage;
        std::optional<QString> Passwort;
        bool Close = true;
        bool Hinterlegen = false;
    };

    QWidget *CreateBewegdatenPage();
    QWidget *CreateDatenerfassungPage();
    QWidget *CreateImportPage();
    QWidget *CreateExportPage();
    QWidget *CreateSicherheitPage();
    QLineEdit *NewPasswortEdit(QWidget *parent, const char *name);

    void FormCreate();
    void ReadFlags();
    void FillDatenfelder(int select);
    void ShowOption();
    void SetOptionBoxesEnabled(bool enabled);
    void WriteOptionFlag(const char *column, QCheckBox *box);
    void SwapOption(int index, int other);
    // Runs Work on ibSQLEinstellung in ibtrWriteEinstellung and commits; a
    // failure rolls back and is shown. False after a failure.
    bool RunOptionStatements(const std::function<void(TIBSQL &)> &work);
    void ShowPasswortGroup();

    TPasswortSchritt PasswortSchritt(TIBValueList &store);
    void WriteFlags(TIBValueList &store);
    void ShowPasswortFindings(const TPasswortSchritt &step);

    TfrmMain &FMain;
    std::unique_ptr<TMessageList> FMessageList;
    QList<TOption> FOptions;
};
