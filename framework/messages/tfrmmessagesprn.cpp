/*
 * Adds a print button to the message window and sends the window's text to the printer.
 * ShowFindings sets heading and caption and then shows the list. A click on the button takes the
 * text from GetMessagesText, cuts it into lines and hands them to a printer object made for that
 * one job.
 */
#include "framework/messages/tfrmmessagesprn.h"

#include "framework/buttons/tqorbitbtn.h"
#include "framework/messages/tmessagelist.h"
#include "framework/messages/tsimpleprinter.h"

#include <QRegularExpression>

namespace {

// Lines as a string list reads a text: "\r\n", "\n" and "\r" end a line, and
// a break at the very end starts no further line.
QStringList SplitLines(const QString &text)
{
    // "\r\n" stands first so that it counts as one break; otherwise it would yield an extra empty
    // line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // "a\r\n" splits into "a" and "", and the "" goes; an empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void TfrmMessagesPrn::ShowFindings(QWidget *owner, const QString &caption, TMessageList *list)
{
    TfrmMessagesPrn window(owner);
    window.setWindowTitle(caption);
    window.SetHeader(list->Count() == 1 ? QStringLiteral("Folgender Fehler ist aufgetreten:")
                                        : QStringLiteral("Folgende Fehler sind aufgetreten:"));
    window.ShowMessages(list);
}

TfrmMessagesPrn::TfrmMessagesPrn(QWidget *parent) : TfrmMessages(parent)
{
    FbtnPrint = new TQORBitBtn(this);
    FbtnPrint->setObjectName(QStringLiteral("btnPrint"));
    FbtnPrint->SetCaption(QStringLiteral("Drucken"));
    FbtnPrint->SetButtonType(btnDrucken);
    FbtnPrint->setFixedSize(90, 25);
    AddLeftButton(FbtnPrint);
    connect(FbtnPrint, &QPushButton::clicked, this, &TfrmMessagesPrn::btnPrintClick);
}

void TfrmMessagesPrn::btnPrintClick()
{
    TSimplePrinter printer;
    printer.HeaderText = FPrintHeader;
    printer.Title = windowTitle();
    printer.Lines = SplitLines(GetMessagesText());
    printer.PageNumbers = true;
    printer.Print();
}
