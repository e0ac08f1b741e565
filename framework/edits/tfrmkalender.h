#pragma once
// The calendar pop-up of the date edits: a month grid with month and year
// above it and today's date below. Enter or a double click writes the date
// back into the edit, Esc or a click elsewhere cancels; Ctrl+Left/Right step
// a month, Ctrl+Up/Down a year (a day the new month lacks becomes its last
// day). Clicking the month name offers the twelve months.

#include "framework/edits/teditpopup.h"

#include <QDate>

class QCalendarWidget;
class QLabel;
class QMenu;
class QSpinBox;
class QToolButton;

class TfrmKalender : public TEditPopup
{
    Q_OBJECT

public:
    // Owner owns the form; Sender is the edit it opens at (not null). The
    // grid starts at the date in Sender's text, else at today.
    TfrmKalender(QWidget *Owner, QWidget *Sender);

    QDate CalendarDate() const;
    void SetCalendarDate(const QDate &date);
    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();
    // Month 1 to 12, as the month menu chooses it.
    void SetMonth(int month);
    // The date into Sender, then the form closes with mrOk.
    void WriteBack();

    QMenu *PopupMenuMonat() const { return FPopupMenuMonat; }
    bool MenuShown() const { return FMenuShown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool HandleKey(QKeyEvent *event);
    void SetYear(int year);
    void UpdateLabels();
    void lblMonatClick();
    void lblHeuteDblClick();

    QToolButton *FsbtnDown;
    QToolButton *FsbtnUp;
    QLabel *FlblMonat;
    QLabel *FlblJahr;
    QSpinBox *FUpDown;
    QCalendarWidget *FKalender;
    QLabel *FlblHeute;
    QMenu *FPopupMenuMonat;
    bool FMenuShown = false;
};

// Creates the calendar at Sender and shows it without waiting; Sender null
// throws Exception "Kalender: Sender fehlt.".
TfrmKalender *ShowKalender(QWidget *Owner, QWidget *Sender);
