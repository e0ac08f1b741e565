#pragma once
// The capture frame's new rows: Ctrl+N ("Anlegen"), what a new row takes
// over from the employee's last row of the month (the fields the client's
// options carry over, their look-up names and the wage type's figures, read
// in one statement), and the automatic save at the last editor with the
// next row it opens.
//
// Lives in the frame, which must outlive it; works on the frame's rows
// dataset and leaves a row being typed by the frame's rules.

#include "app/capture/tnewrowread.h"

#include <Qt>
#include <QString>

#include <memory>
#include <optional>

class TIBValueList;
class TframeBewdat;
class TfrmMain;

class TNewRow
{
public:
    TNewRow(TframeBewdat &frame, TfrmMain &main);
    ~TNewRow();
    TNewRow(const TNewRow &) = delete;
    TNewRow &operator=(const TNewRow &) = delete;

    // "Anlegen": the row being typed is left as Ctrl+N leaves it, and a new
    // one opens at the first editor.
    void actAnlegenExecute();
    // The new record's values: the employee and month on show, the dates of
    // the month and what the options carry over from the last row.
    void ibdsBewegdatenNewRecord();
    bool IsUebernahmeFeld(const QString &FieldName);
    TNewRowRead ReadNewRow(const QString &PersonalNr);
    // The read of the new row being typed, nullptr when none is: its
    // carried-over numbers' names and wage type come from it, looked up
    // already.
    const TNewRowRead *NewRowRead() const;

    // Leaving the last editor: by Tab or Enter the clerk confirms the row,
    // which is saved even when nobody changed it (every value carried over);
    // a row nobody changed and left otherwise (a click, Shift+Tab) stays as
    // it is, and no next row opens.
    void AutoSpeichern(Qt::FocusReason reason = Qt::TabFocusReason);
    // Whether the automatic save opens the next row: the setting as it was
    // stored when first asked after the options were last read.
    bool AutoDatensatz();
    // The options were read anew (a reload, the settings dialog): the
    // setting is read again when next asked.
    void ForgetAutoDatensatz();
    // A restored database may differ in its settings table: the store is
    // made anew at the next read.
    void ResetSettings();

private:
    TframeBewdat &FFrame;
    TfrmMain &FMain;
    // The settings store of AutoDatensatz, on the frame's transaction, and
    // the value it read.
    std::unique_ptr<TIBValueList> FSettings;
    std::optional<bool> FAutoDatensatz;
    // The read of the last new row (NewRowRead: while it is being typed).
    std::optional<TNewRowRead> FRead;
};
