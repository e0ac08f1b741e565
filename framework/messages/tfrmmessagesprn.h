#pragma once
// The message-list window with "Drucken": the list's text (as it is copied)
// goes to the current printer under PrintHeader, with the window's caption
// as title and page numbers.

#include "framework/messages/tfrmmessages.h"

class TfrmMessagesPrn : public TfrmMessages
{
    Q_OBJECT

public:
    explicit TfrmMessagesPrn(QWidget *parent = nullptr);

    // The findings of a check that refused to save, in a window owned by
    // Owner under Caption: "Folgender Fehler ist aufgetreten:" over one,
    // "Folgende Fehler sind aufgetreten:" over several.
    static void ShowFindings(QWidget *owner, const QString &caption, TMessageList *list);

    QString PrintHeader() const { return FPrintHeader; }
    void SetPrintHeader(const QString &Value) { FPrintHeader = Value; }

    // Exceptions of the printer pass to the caller.
    void btnPrintClick();

private:
    TQORBitBtn *FbtnPrint;
    QString FPrintHeader;
};
