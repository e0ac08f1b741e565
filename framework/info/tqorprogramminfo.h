#pragma once
// The program-information component behind "Info über <product>": Execute
// shows the about box, whose "&Weiteres..." opens the detail dialog, with
// what the program set here.
//
// The component owns its address, picture and extra-row list. The databases
// are not owned: they must outlive every Execute, and each may be null (a
// database that is not given is not shown).

#include "framework/info/tqoradressinfo.h"

#include <QObject>
#include <QPixmap>
#include <QStringList>

#include <functional>

class IQORInfoDatabase;
class TIBDatabase;

class TQORProgrammInfo : public QObject
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TQORProgrammInfo(QObject *owner = nullptr);

    const QPixmap &Hintergrundbild() const { return FHintergrundbild; }
    void SetHintergrundbild(const QPixmap &picture) { FHintergrundbild = picture; }
    TQORAdressInfo &Vertrieb() { return FVertrieb; }
    const TQORAdressInfo &Vertrieb() const { return FVertrieb; }
    // Extra rows of the folder tab, each "Caption=Value"; empty by default.
    QStringList &ExtraRows() { return FExtraRows; }

    IQORInfoDatabase *MandantDB = nullptr;
    IQORInfoDatabase *GlobalDB = nullptr;
    IQORInfoDatabase *ProgrammDB = nullptr;
    TIBDatabase *ArchivDB = nullptr;
    TIBDatabase *GlobalArchivDB = nullptr;
    // Shows the database tools of the detail dialog.
    bool Support = false;
    bool ZeigeAGB = true;
    bool ZeigeRechtshinweis = false;
    // Called with the detail dialog as Sender before it is shown.
    TNotifyEvent OnBeforeShow;
    // Called with the dialog as Sender when F1 is pressed in either dialog.
    TNotifyEvent OnHelp;

    // Shows the about box modally, parented to Parent (may be null).
    void Execute(QWidget *parent = nullptr);

private:
    QPixmap FHintergrundbild;
    TQORAdressInfo FVertrieb;
    QStringList FExtraRows;
};
