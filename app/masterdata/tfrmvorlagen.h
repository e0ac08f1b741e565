#pragma once
// The note templates "Vorlagen" (table VORLAGEN, shared by every client): a
// name and a text of up to 500 characters, line breaks stored as CR LF (two
// of the 500). SelectVorlage lists them with every button and hands the
// template taken over to the capture frame's note.
//
// "Übernehmen" is enabled only while the row is being created or changed;
// it refuses a template without name or text with a message and keeps the
// form open. The form keeps its window placement. Create it with the main
// window, call SelectVorlage, free it.

#include "app/masterdata/tmasterdatadialog.h"

class TDBMemo;
class TQORDBEdit;

class TfrmVorlagen : public TMasterDataDialog
{
    Q_OBJECT

public:
    // The longest text as stored, line breaks counted as two characters.
    static constexpr int MaxVorlageText = 500;

    explicit TfrmVorlagen(TfrmMain &main);

    // True when a template was taken over; SelectedID is then its ID, else
    // 0 and the texts empty.
    bool SelectVorlage();
    QString SelectedBezeichnung() const { return FSelectedBezeichnung; }
    QString SelectedText() const { return FSelectedText; }

    void actUebernehmenExecute();
    void actUebernehmenUpdate();

    // The text as the list shows it: every line break one blank.
    static QString ListText(const QString &storedText);

    TQORDBEdit *edtBezeichnung;
    TDBMemo *mmoVorlageText;

protected:
    void btnUebernehmenClick() override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateFields();
    void CreateControls();

    QString FSelectedBezeichnung;
    QString FSelectedText;
};
