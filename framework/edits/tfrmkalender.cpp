/*
 * Lets the user pick a day in a month grid and writes it as text into the edit. The selected date
 * of the grid holds the choice: month buttons, spin box, month menu and Ctrl+arrow keys end in
 * SetCalendarDate, which moves the selection and has UpdateLabels bring captions and spin box into
 * line. An event filter on the child widgets sends their keys through HandleKey, as keyPressEvent
 * does for the form itself. WriteBack formats the selection and hands it to WriteBackText, which
 * closes the form.
 */
#include "framework/edits/tfrmkalender.h"

#include "framework/core/qorformatsettings.h"
#include "framework/core/qorstrutils.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/fieldformat.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Read as UTF-8 where the menu is built, because of the umlaut in März; month 3 is entry 2.
const char *const MonthNames[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The spin box and the grid share these limits, so a year that one offers can be shown by the
// other.
constexpr int MinYear = 1900;
constexpr int MaxYear = 3000;

// The edit's text read as a field reads a date; invalid when it is none.
QDate ReadDate(const QString &text)
{
    QDate date;
    FieldFormat::ParseDate(text, &date);
    return date;
}

// Keeps the day if the new month has it, else takes the last day of that month: 31.01.2023 with
// month 2 gives min(31, 28), so 28.02.2023, and 29.02.2024 with year 2025 gives 28.02.2025. The
// month must be 1 to 12, since its length is taken from its first day.
QDate WithYearMonth(const QDate &date, int year, int month)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(date.day(), first.daysInMonth()));
}

QLabel *BoldLabel(const QString &caption, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TfrmKalender::TfrmKalender(QWidget *Owner, QWidget *Sender) : TEditPopup(Owner, Sender)
{
    setObjectName(QStringLiteral("frmKalender"));
    setWindowTitle(QStringLiteral("Datum auswählen"));

    auto *top = new QWidget(Panel());
    top->setAutoFillBackground(true);
    QPalette captionColours = top->palette();
    captionColours.setColor(QPalette::Window, captionColours.color(QPalette::Highlight));
    captionColours.setColor(QPalette::WindowText, captionColours.color(QPalette::HighlightedText));
    top->setPalette(captionColours);
    // The month buttons take no focus: Enter takes the date wherever Tab
    // went.
    FsbtnDown = new QToolButton(top);
    FsbtnDown->setObjectName(QStringLiteral("sbtnDown"));
    FsbtnDown->setArrowType(Qt::LeftArrow);
    FsbtnDown->setAutoRaise(true);
    FsbtnDown->setFocusPolicy(Qt::NoFocus);
    FsbtnDown->setToolTip(QStringLiteral("vorheriger Monat"));
    FlblMonat = BoldLabel(QStringLiteral("Monat"), QStringLiteral("lblMonat"), top);
    FlblJahr = BoldLabel(QStringLiteral("Jahr"), QStringLiteral("lblJahr"), top);
    FUpDown = new QSpinBox(top);
    FUpDown->setObjectName(QStringLiteral("UpDown"));
    FUpDown->setRange(MinYear, MaxYear);
    FUpDown->setGroupSeparatorShown(false);
    FUpDown->setToolTip(QStringLiteral("wechsle Jahr"));
    FsbtnUp = new QToolButton(top);
    FsbtnUp->setObjectName(QStringLiteral("sbtnUp"));
    FsbtnUp->setArrowType(Qt::RightArrow);
    FsbtnUp->setAutoRaise(true);
    FsbtnUp->setFocusPolicy(Qt::NoFocus);
    FsbtnUp->setToolTip(QStringLiteral("nächster Monat"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(2, 2, 2, 2);
    topLayout->addWidget(FsbtnDown);
    topLayout->addWidget(FlblMonat, 1);
    topLayout->addWidget(FlblJahr, 1);
    topLayout->addWidget(FUpDown);
    topLayout->addWidget(FsbtnUp);

    auto *pnlGrid = new QWidget(Panel());
    pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    FKalender = new QCalendarWidget(pnlGrid);
    FKalender->setObjectName(QStringLiteral("Kalender"));
    FKalender->setNavigationBarVisible(false);
    FKalender->setFirstDayOfWeek(Qt::Monday);
    FKalender->setGridVisible(false);
    FKalender->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    FKalender->setLocale(QLocale(QLocale::German, QLocale::Germany));
    FKalender->setDateRange(QDate(MinYear, 1, 1), QDate(MaxYear, 12, 31));
    FlblHeute = BoldLabel(QString(), QStringLiteral("lblHeute"), pnlGrid);
    FlblHeute->setAutoFillBackground(true);
    QPalette window = FlblHeute->palette();
    window.setColor(QPalette::Window, window.color(QPalette::Base));
    FlblHeute->setPalette(window);
    auto *gridLayout = new QVBoxLayout(pnlGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(FKalender, 1);
    gridLayout->addWidget(FlblHeute);

    auto *panelLayout = new QVBoxLayout(Panel());
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(top);
    panelLayout->addWidget(pnlGrid, 1);

    FPopupMenuMonat = new QMenu(this);
    FPopupMenuMonat->setObjectName(QStringLiteral("PopupMenuMonat"));
    for (int month = 1; month <= 12; ++month) {
        QAction *item = FPopupMenuMonat->addAction(QString::fromUtf8(MonthNames[month - 1]));
        item->setData(month);
        connect(item, &QAction::triggered, this, [this, month] { SetMonth(month); });
    }
    connect(FPopupMenuMonat, &QMenu::aboutToShow, this, [this] { FMenuShown = true; });
    // The click that closes the menu may reach the label as well; it must
    // not open the menu again, so the flag clears only after that click.
    connect(FPopupMenuMonat, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { FMenuShown = false; }); });

    connect(FsbtnDown, &QToolButton::clicked, this, &TfrmKalender::PrevMonth);
    connect(FsbtnUp, &QToolButton::clicked, this, &TfrmKalender::NextMonth);
    // Connected only now: setRange above already changes the value from 0 to 1900, and SetYear
    // would have run before FKalender was created.
    connect(FUpDown, &QSpinBox::valueChanged, this, &TfrmKalender::SetYear);
    connect(FKalender, &QCalendarWidget::activated, this, [this] { WriteBack(); });

    // Keys are seen by the form before any of its controls.
    for (QWidget *child : findChildren<QWidget *>()) {
        // findChildren also returns the inner widgets of the grid and the spin box, so this loop
        // has to come after the controls are built. The menu is left out and keeps Enter and Esc
        // for itself.
        if (child != FPopupMenuMonat)
            child->installEventFilter(this);
    }

    const auto *edit = qobject_cast<const QLineEdit *>(Sender);
    const QDate start = edit ? ReadDate(edit->text()) : QDate();
    // Has to follow the building of the menu, because UpdateLabels takes the month name from its
    // actions. A Sender that is no QLineEdit, or whose text is no date, starts at today.
    SetCalendarDate(start.isValid() ? start : Today());
    resize(193, 170);
}

QDate TfrmKalender::CalendarDate() const
{
    return FKalender->selectedDate();
}

void TfrmKalender::SetCalendarDate(const QDate &date)
{
    // The selection moves first, since UpdateLabels reads the date back from the grid.
    FKalender->setSelectedDate(date);
    FKalender->setCurrentPage(date.year(), date.month());
    UpdateLabels();
}

void TfrmKalender::UpdateLabels()
{
    const QDate date = CalendarDate();
    FlblMonat->setText(FPopupMenuMonat->actions().at(date.month() - 1)->text());
    FlblJahr->setText(QString::number(date.year()));
    // Without the blocker setValue would emit valueChanged and come back here through SetYear and
    // SetCalendarDate.
    const QSignalBlocker blocker(FUpDown);
    FUpDown->setValue(date.year());
}

void TfrmKalender::NextMonth()
{
    // addMonths carries the year and shortens the day by itself: 31.12.2024 gives 31.01.2025, and
    // the next step 28.02.2025.
    SetCalendarDate(CalendarDate().addMonths(1));
}

void TfrmKalender::PrevMonth()
{
    SetCalendarDate(CalendarDate().addMonths(-1));
}

void TfrmKalender::NextYear()
{
    // Goes through the spin box, whose valueChanged calls SetYear. At the upper limit the value
    // stays as it is, no signal comes and the date is kept.
    FUpDown->setValue(FUpDown->value() + 1);
}

void TfrmKalender::PrevYear()
{
    FUpDown->setValue(FUpDown->value() - 1);
}

void TfrmKalender::SetYear(int year)
{
    const QDate date = CalendarDate();
    SetCalendarDate(WithYearMonth(date, year, date.month()));
}

void TfrmKalender::SetMonth(int month)
{
    // The choice has closed the menu, so the next click on the month name may open it without
    // waiting for the timer.
    FMenuShown = false;
    const QDate date = CalendarDate();
    SetCalendarDate(WithYearMonth(date, date.year(), month));
}

void TfrmKalender::WriteBack()
{
    WriteBackText(FieldFormat::FormatDate(CalendarDate()));
}

void TfrmKalender::showEvent(QShowEvent *event)
{
    TEditPopup::showEvent(event);
    UpdateLabels();
    const TFormatSettings &fs = FormatSettings();
    const QDate today = Today();
    const QString sep = fs.DateSeparator;
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so the day names are read from index 0 for
    // Monday. With "." as separator, Wednesday 05.03.2025 reads index 2 and is formatted by
    // dd.MM.yyyy.
    FlblHeute->setText(QStringLiteral("Heute: %1, %2")
                           .arg(fs.ShortDayNames[today.dayOfWeek() - 1],
                                today.toString(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep
                                               + QStringLiteral("yyyy"))));
    FMenuShown = false;
    FKalender->setFocus(Qt::PopupFocusReason);
}

void TfrmKalender::lblMonatClick()
{
    // A click that finds the flag still set counts as the one that closed the menu. It is used up
    // here, and the next click opens the menu again.
    if (FMenuShown) {
        FMenuShown = false;
        return;
    }
    FPopupMenuMonat->popup(FlblMonat->mapToGlobal(FlblMonat->rect().bottomLeft()));
}

void TfrmKalender::lblHeuteDblClick()
{
    SetCalendarDate(Today());
}

bool TfrmKalender::HandleKey(QKeyEvent *event)
{
    // Keys of the number pad carry KeypadModifier; if it stayed in, the Enter key there would not
    // pass as a key without modifiers.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Right:
            NextMonth();
            return true;
        case Qt::Key_Left:
            PrevMonth();
            return true;
        case Qt::Key_Up:
            NextYear();
            return true;
        case Qt::Key_Down:
            PrevYear();
            return true;
        default:
            return false;
        }
    }
    if (modifiers != Qt::NoModifier)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        WriteBack();
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

bool TfrmKalender::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // True ends the event here, so that Ctrl+Up, for instance, steps the year and is not
        // handled by the grid or the spin box as well.
        if (HandleKey(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress:
        if (watched == FlblMonat) {
            lblMonatClick();
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // Taken here so that it does not travel on to the parent pnlGrid, where a double click
        // writes the date back and closes the form.
        if (watched == FlblHeute) {
            lblHeuteDblClick();
            return true;
        }
        if (watched->objectName() == u"pnlGrid") {
            WriteBack();
            return true;
        }
        break;
    default:
        break;
    }
    return TEditPopup::eventFilter(watched, event);
}

void TfrmKalender::keyPressEvent(QKeyEvent *event)
{
    // The filter is not installed on the form itself, so keys that reach the form are handled
    // here.
    if (!HandleKey(event))
        TEditPopup::keyPressEvent(event);
}

TfrmKalender *ShowKalender(QWidget *Owner, QWidget *Sender)
{
    if (!Sender)
        throw Exception(QStringLiteral("Kalender: Sender fehlt."));
    auto *form = new TfrmKalender(Owner, Sender);
    form->ShowAtSender();
    return form;
}
