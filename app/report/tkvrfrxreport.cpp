/*
 * Fills in the parts of a list report that depend on the program: it sets the footer's version
 * line from a stamp, then replaces the base class's colours, which memos laid out from then on
 * copy.
 */
#include "app/report/tkvrfrxreport.h"

#include "framework/core/qorsysutils.h"
#include "platform/vcl/fieldformat.h"

#include <QCoreApplication>
#include <QFileInfo>

TkvrfrxReport::TProgramStamp TkvrfrxReport::TProgramStamp::OfProgram()
{
    return {GetAppVersion(4), QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date()};
}

TkvrfrxReport::TkvrfrxReport(const QString &reportName, const TProgramStamp &stamp)
{
    ReportName = reportName;
    VersionMemo().Text = QStringLiteral("Kolvarendaten ") + stamp.Version + QStringLiteral(" vom ") +
                         stamp.FileDate.toString(FieldFormat::Get().ShortDateFormat);
    ApplyColors();
}

void TkvrfrxReport::ApplyColors()
{
    Colors.HeaderBackground = 0xF3F3F3;
    Colors.FrameColor = 0x707070;
    Colors.PersonRowBackground = 0xFBEDDD;
}
