/*
 * Hands the current settings to a new about box on each call, so changes made between two calls
 * show up in the next one.
 */
#include "framework/info/tqorprogramminfo.h"

#include "framework/info/tfrmqorinfoueber.h"

#include <QWidget>

TQORProgrammInfo::TQORProgrammInfo(QObject *owner)
    : QObject(owner)
{
}

void TQORProgrammInfo::Execute(QWidget *parent)
{
    TFrmQORInfoUeber about(parent);
    about.Hintergrundbild = FHintergrundbild;
    about.Support = Support;
    about.Vertrieb = FVertrieb;
    about.MandantDB = MandantDB;
    about.GlobalDB = GlobalDB;
    about.ProgrammDB = ProgrammDB;
    about.ArchivDB = ArchivDB;
    about.GlobalArchivDB = GlobalArchivDB;
    // Only a pointer goes over, while picture and address are copied, so this object must live
    // until ShowAbout returns.
    about.ExtraRows = &FExtraRows;
    about.ZeigeAGB = ZeigeAGB;
    about.ZeigeRechtshinweis = ZeigeRechtshinweis;
    about.OnBeforeShow = OnBeforeShow;
    about.OnHelp = OnHelp;
    about.ShowAbout();
}
