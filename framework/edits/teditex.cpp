/*
 * Runs a line edit with a button, a delayed search and a check of its text. A typed change
 * restarts the pause through TextChanged; when it ends, DoSearch asks OnSearch and ShowSearchList
 * shows the hits, of which SelectFromList takes one over. Click and F3 both pass through
 * ClickButton to DoButtonClick, which calls the handler or the built-in action. Enter and leaving
 * run CheckInput, which measures the text against FEntryText; the focus handlers decide when that
 * entry text is renewed.
 */
#include "framework/edits/teditex.h"

#include "framework/images/qorbmpresources.h"
#include "framework/core/qorformatsettings.h"
#include "framework/core/tqorclock.h"
#include "framework/messages/connectaction.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/core/qorstrutils.h"
#include "framework/edits/teditbutton.h"
#include "framework/edits/tfrmkalender.h"
#include "framework/edits/tfrmrechner.h"
#include "framework/edits/tfrmziffern.h"
#include "framework/edits/tlistboxme.h"
#include "platform/win/shellopen.h"
#include "platform/vcl/fieldformat.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int DefaultSearchInterval = 500;
constexpr QChar Tab = u'\t';

// "Mittwoch, 16. Dezember 2026"
QString LongDateText(const QDate &date)
{
    const TFormatSettings &fs = FormatSettings();
    // Qt counts weekdays (from Monday) and months from 1, the name lists from 0: Wednesday, 16
    // December takes LongDayNames[2] and LongMonthNames[11]. The date must be valid, or the index
    // would be out of range.
    return QStringLiteral("%1, %2. %3 %4")
        .arg(fs.LongDayNames[date.dayOfWeek() - 1])
        .arg(date.day())
        .arg(fs.LongMonthNames[date.month() - 1])
        .arg(date.year());
}

TQORBMPResources StandardGlyph(TDropDownTyp kind)
{
    switch (kind) {
    case ddSelf:
        return bmpOpen;
    case ddKalender:
        return bmpCalender;
    case ddRechner:
    case ddZahlen:
        return bmpCalc;
    case ddEMail:
        return bmpEmail;
    case ddWebSite:
        return bmpWEB;
    case ddTelefon:
        return bmpPhone;
    default:
        return bmpNone;
    }
}

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TEditEx::TEditEx(QWidget *parent) : QLineEdit(parent), FSearchInterval(DefaultSearchInterval)
{
    FButton = new TEditButton(this);
    connect(FButton, &QToolButton::clicked, this, [this] { ClickButton(); });
    connect(this, &QLineEdit::textChanged, this, &TEditEx::TextChanged);
    UpdateGlyph();
    LayoutButton();
}

TEditEx::~TEditEx()
{
    CloseHint();
    if (FSearchList) {
        qApp->removeEventFilter(this);
        // The list is a child and goes after this body.
        FSearchList->OnItemClick = nullptr;
    }
}

TEditButton *TEditEx::EditButton() const
{
    return FButton;
}

TListBoxMe *TEditEx::SearchList() const
{
    return FSearchList;
}

void TEditEx::SetButtonSpacing(int value)
{
    FButtonSpacing = value;
    LayoutButton();
}

void TEditEx::SetDropDownTyp(TDropDownTyp value)
{
    FDropDownTyp = value;
    UpdateGlyph();
    LayoutButton();
}

void TEditEx::SetDropDownCustomResource(const QString &value)
{
    FDropDownCustomResource = value;
    UpdateGlyph();
}

int TEditEx::SearchInterval() const
{
    return FSearchInterval;
}

void TEditEx::SetSearchInterval(int milliseconds)
{
    FSearchInterval = milliseconds;
}

void TEditEx::UpdateGlyph()
{
    // ddOhne hides the button and ddCustom keeps the glyph its user has set, so neither may be
    // overwritten here.
    if (!FButton || FDropDownTyp == ddOhne || FDropDownTyp == ddCustom)
        return;
    FButton->SetGlyphResourceName(FDropDownTyp == ddCustomResource ? FDropDownCustomResource
                                                                   : GetGlyphResourceName(StandardGlyph(FDropDownTyp)));
}

void TEditEx::LayoutButton()
{
    // The pointer turns null when something else deletes the button; the text then gets the full
    // width back.
    if (!FButton) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    FButton->SetDropDownTyp(FDropDownTyp);
    const bool shown = FDropDownTyp != ddOhne;
    FButton->setVisible(shown);
    setTextMargins(0, 0, shown ? FButton->width() + FButtonSpacing : 0, 0);
    const int top = height() > 2 ? 1 : 0;
    // In an edit of 100 x 24 the 20 pixel button sits at x 79, y 1 and is 22 high. An edit no
    // higher than 2 pixels gives up the gap above and below, and the height never falls below 1.
    FButton->setGeometry(width() - FButton->width() - 1, top, FButton->width(), std::max(height() - 2 * top, 1));
}

void TEditEx::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    LayoutButton();
}

void TEditEx::ClickButton()
{
    RunGuarded([this] { DoButtonClick(); });
}

void TEditEx::DoButtonClick()
{
    // F3 ends here too, so a disabled button blocks the key as well as the click.
    if (!FButton || !FButton->isEnabled() || FDropDownTyp == ddOhne)
        return;
    // The button takes no focus itself, so a click may find the edit without it. Taking it now
    // lets focusInEvent note the entry text before the action changes anything, unless the focus
    // is only coming back with the window.
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    if (OnButtonClick) {
        const QPoint point = GetButtonClickPoint();
        OnButtonClick(this, point.x(), point.y());
    } else {
        RunBuiltInAction();
    }
}

void TEditEx::RunBuiltInAction()
{
    switch (FDropDownTyp) {
    case ddKalender:
        ShowKalender(this, this);
        break;
    case ddRechner:
        ShowRechner(this, this);
        break;
    case ddZahlen:
        ShowZiffern(this, this);
        break;
    case ddEMail:
    case ddWebSite: {
        const QUrl url = FDropDownTyp == ddEMail ? MailToUrl(text()) : WebSiteUrl(text());
        // Failures to start the mail program or browser are not reported.
        if (url.isValid())
            ShellOpen(url);
        break;
    }
    // The remaining kinds do nothing without a handler.
    default:
        break;
    }
}

QUrl TEditEx::MailToUrl(const QString &text)
{
    // One plain address: no second address, no header fields (?subject=,
    // ?attach=) and nothing a mail program could read as an option.
    static const QRegularExpression address(QStringLiteral(
        "^[A-Za-z0-9!#$%&'*+/=^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=^_`{|}~-]+)*@"
        "[\\w-]+(\\.[\\w-]+)+$"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString candidate = text.trimmed();
    // The prefix is recognised in any case and is 7 characters long; the second trim drops blanks
    // behind the colon.
    if (candidate.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        candidate = candidate.mid(7).trimmed();
    // The pattern itself lets a hyphen stand first, hence the separate test.
    if (!address.match(candidate).hasMatch() || candidate.startsWith(u'-'))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(candidate);
    return url.isValid() ? url : QUrl();
}

QUrl TEditEx::WebSiteUrl(const QString &text)
{
    const QString candidate = text.trimmed();
    if (candidate.isEmpty() || candidate.contains(QRegularExpression(QStringLiteral("\\s"))))
        return QUrl();
    const int schemeEnd = candidate.indexOf(QLatin1String("://"));
    QUrl url(schemeEnd < 0 ? QStringLiteral("http://") + candidate : candidate, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare word is no address: the host needs a dot (or is localhost), which
    // also turns away "javascript:..." and "file:..." read as host and port.
    const QString host = url.host();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || host.isEmpty()
        || (!host.contains(u'.') && host != u"localhost"))
        return QUrl();
    return url;
}

QPoint TEditEx::GetButtonClickPoint() const
{
    // x() and y() are in the parent's coordinates, so the parent has to map them. An edit without
    // a parent maps its own rectangle: at a height of 24 the point is (-2, 25) as seen from the
    // edit.
    if (parentWidget())
        return parentWidget()->mapToGlobal(QPoint(x(), y() + height()));
    return mapToGlobal(QPoint(rect().left() - 2, rect().bottom() + 2));
}

void TEditEx::StartSearchTimer()
{
    // Started anew, so the pause counts from the latest key.
    FSearchTicks = TQORClock::Current().StartTicks(FSearchInterval, [this] {
        StopSearchTimer();
        DoSearch();
    });
}

void TEditEx::StopSearchTimer()
{
    // Letting go of the ticks object ends the pending pause; with none pending nothing happens.
    FSearchTicks.reset();
}

void TEditEx::MoveListSelection(int key)
{
    // Needs an open list. Up on the first line goes to row -1, which is no selection, so that
    // Enter keeps the typed text; Down from there selects the first line again. Down on the last
    // line stays.
    const int row = FSearchList->currentRow();
    if (key == Qt::Key_Up && row >= 0)
        FSearchList->setCurrentRow(row - 1);
    else if (key == Qt::Key_Down && row < FSearchList->count() - 1)
        FSearchList->setCurrentRow(row + 1);
}

void TEditEx::keyPressEvent(QKeyEvent *event)
{
    // Any key ends the pause, and only a change of the text starts a new one: moving the caret
    // right after typing therefore cancels the search.
    StopSearchTimer();
    FKeyConsumed = false;
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (FSearchList && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        MoveListSelection(key);
        // Makes keyReleaseEvent swallow the release that belongs to this press; the next press
        // clears it.
        FKeyConsumed = true;
        event->accept();
        return;
    }
    if (key == Qt::Key_F3 && modifiers == Qt::NoModifier && FDropDownTyp != ddOhne && FButton
        && !FButton->isHidden()) {
        ClickButton();
        event->accept();
        return;
    }
    if (IsEnter(key)) {
        // The hit is taken first, so that CheckInput judges the picked text and not the typed
        // start of it.
        SelectFromList();
        if (CheckInput())
            selectAll();
    } else if (key == Qt::Key_Escape) {
        CloseSearchList();
        // This is the last accepted text, not always the one found on arrival: enter with "A",
        // have "B" accepted by Enter, type "C", and Esc brings back "B".
        setText(FEntryText);
        selectAll();
    }
    if (FilterCalendarKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}

void TEditEx::keyReleaseEvent(QKeyEvent *event)
{
    if (FKeyConsumed) {
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

bool TEditEx::FilterCalendarKey(QKeyEvent *event)
{
    // Pasted text does not pass through this filter; CheckInput catches it later.
    if (FDropDownTyp != ddKalender || isReadOnly())
        return false;
    const QString typed = event->text();
    // Only typed characters count; moving the caret and shortcuts stay.
    if (typed.size() != 1 || !typed.at(0).isPrint()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar c = typed.at(0).toLower();
    static const struct
    {
        QChar letter;
        int days;
    } letters[] = {{u'g', -1}, {u'h', 0}, {u'm', 1}, {u'v', -2}, {u'ü', 2}};
    // A letter replaces the whole text with a date counted from today: on the 16th, "v" enters the
    // 14th and "ü" the 18th.
    for (const auto &letter : letters) {
        if (c == letter.letter) {
            EnterDateByLetter(Today().addDays(letter.days));
            event->accept();
            return true;
        }
    }
    // '/' comes directly before '0' in the character set, so the range covers the slash and the
    // ten digits. Any other printable character except the date separator is accepted as handled
    // below and so never reaches the text.
    if ((c >= u'/' && c <= u'9') || c == FormatSettings().DateSeparator)
        return false;
    event->accept();
    return true;
}

void TEditEx::EnterDateByLetter(const QDate &date)
{
    setText(FieldFormat::FormatDate(date));
}

void TEditEx::TextChanged()
{
    StopSearchTimer();
    // setText() clears the modified flag, so a date or a hit put in by code starts no search; only
    // the user's typing does.
    if (hasFocus() && FAutoSearch && isModified())
        StartSearchTimer();
    QDate date;
    // Shows while typing which day a short input stands for, before CheckInput completes it.
    if (FDropDownTyp == ddKalender && TryDateInput(text(), date))
        setToolTip(LongDateText(date));
}

bool TEditEx::CheckInput()
{
    // An empty calendar edit is no wrong date, yet OnFind may still refuse it if the text was
    // changed to empty.
    if (FDropDownTyp == ddKalender && !text().isEmpty()) {
        QDate date;
        if (!TryDateInput(text(), date)) {
            ErrorDlgCaption(QStringLiteral("Falsche Eingabe"),
                            QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(text()));
            // A text that is no date is not kept, whatever OnFind would say.
            return false;
        }
        // Completed before the comparison below: typing "5" over the full date of this month's 5th
        // gives the entry text again, and OnFind is not asked.
        setText(FieldFormat::FormatDate(date));
    }
    bool accepted = true;
    if (text() != FEntryText && OnFind) {
        accepted = false;
        OnFind(this, accepted);
    }
    // An accepted text becomes the new entry text, so leaving after Enter does not ask OnFind a
    // second time.
    if (accepted)
        FEntryText = text();
    return accepted;
}

void TEditEx::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Lets the same text be searched again after a new entry.
    FLastSearch.clear();
    // The entry text is what the edit held when the focus came from another
    // control. The window getting the activation back (after a message box,
    // a pick dialog, another program) or a closed pop-up is no entry: what
    // was typed before still differs from it and is checked.
    const Qt::FocusReason reason = event->reason();
    // Focus set by code counts as coming back only if it had left with the window or to a pop-up;
    // otherwise it is a new entry.
    const bool comesBack = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || (reason == Qt::OtherFocusReason && FLeftWithWindow);
    // After a refusal the edit still holds the refused text. Taking that as the entry text would
    // make it look unchanged, and the next exit would let it pass without OnFind.
    if (!FKeepEntryText && !comesBack)
        FEntryText = text();
    FKeepEntryText = false;
    FLeftWithWindow = false;
}

void TEditEx::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    CloseHint();
    CloseSearchList();
    // A window that loses the activation (a message box, a pop-up) is no move
    // to another control.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        FLeftWithWindow = true;
        return;
    }
    FLeftWithWindow = false;
    if (!CheckInput()) {
        FKeepEntryText = true;
        selectAll();
        // Taking the focus back inside the focus change would leave the new
        // control half entered; it is taken back once the change is done.
        QMetaObject::invokeMethod(this, [this] { setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    }
}

void TEditEx::DoSearch()
{
    StopSearchTimer();
    // A change of case alone is no new search; an open list stays as it is.
    if (text().compare(FLastSearch, Qt::CaseInsensitive) == 0)
        return;
    FLastSearch = text();
    if (text().isEmpty()) {
        CloseSearchList();
        return;
    }
    if (!OnSearch)
        return;
    QStringList hits;
    bool show = false;
    OnSearch(this, show, hits);
    // Also removes the list left from an earlier text that did have hits.
    if (!show || hits.isEmpty())
        CloseSearchList();
    else
        ShowSearchList(hits);
}

void TEditEx::ShowSearchList(const QStringList &hits)
{
    // An open list is reused for the next hits. Tab width, painter and font are handed over only
    // when it is created, so changes to them show with the next list. The application-wide filter
    // lives exactly as long as the list, to notice clicks elsewhere.
    if (!FSearchList) {
        FSearchList = new TListBoxMe(this);
        FSearchList->SetTabWidth(FSearchTabWidth);
        FSearchList->OnItemClick = [this] { SelectFromList(); };
        FSearchList->OnDrawItem = OnDrawItem;
        FSearchList->setFont(font());
        qApp->installEventFilter(this);
    }
    FSearchList->clear();
    FSearchList->addItems(hits);
    int width = FSearchWidth;
    if (width == 0) {
        int widest = 0;
        for (const QString &hit : hits)
            widest = std::max(widest, FSearchList->fontMetrics().horizontalAdvance(hit));
        // With a widest hit of 180 pixels the list is 205 wide in an edit of 150, and 250 in an
        // edit of 250.
        width = std::max(this->width(), widest + 25);
    }
    // With a limit of 10, 3 hits give 3 lines and 25 hits give 10; a limit of 0 or less still
    // shows one.
    const int lines = std::min(int(hits.size()), std::max(FSearchItems, 1));
    FSearchList->resize(width, lines * FSearchList->ItemHeight() + 5);
    FSearchList->move(mapToGlobal(QPoint(0, height())));
    FSearchList->show();
    FSearchList->raise();
}

void TEditEx::TakeOverText(const QString &text)
{
    setText(text);
}

void TEditEx::SelectFromList()
{
    if (!FSearchList)
        return;
    const int index = FSearchList->currentRow();
    if (index >= 0) {
        // With a handler the edit's text is left entirely to it; TakeOverText is not called.
        if (OnListeSelect) {
            QStringList lines;
            for (int i = 0; i < FSearchList->count(); ++i)
                lines << FSearchList->item(i)->text();
            OnListeSelect(this, lines, index);
        } else if (const QString line = FSearchList->item(index)->text(); !line.isEmpty()) {
            TakeOverText(GetToken(line, FSearchFieldIndex, Tab));
        }
        setFocus(Qt::OtherFocusReason);
        selectAll();
    }
    // Reached without a selected line too: the list closes and the typed text stays.
    CloseSearchList();
}

void TEditEx::CloseSearchList()
{
    StopSearchTimer();
    if (!FSearchList)
        return;
    qApp->removeEventFilter(this);
    // The list may be the one calling (a click on a line): it goes once its
    // event is done.
    FSearchList->hide();
    FSearchList->deleteLater();
    // Cleared at once, so that a search before the deletion builds a new list instead of filling
    // the dying one.
    FSearchList = nullptr;
}

bool TEditEx::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the events of every object in the application, and only widgets may be cast
    // below.
    if (FSearchList && watched->isWidgetType()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::NonClientAreaMouseButtonPress)) {
        auto *widget = static_cast<QWidget *>(watched);
        // A click on a line arrives at a child of the list, hence the ancestor test. The press is
        // not swallowed: it closes the list and still reaches its target.
        const bool ours = widget == this || widget == FSearchList.data() || FSearchList->isAncestorOf(widget);
        if (!ours)
            CloseSearchList();
    }
    return QLineEdit::eventFilter(watched, event);
}

void TEditEx::CloseHint()
{
    // The tooltip is shared by the whole application; without the flag this would hide one shown
    // by another control.
    if (!FHintShown)
        return;
    FHintShown = false;
    QToolTip::hideText();
}

void TEditEx::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    if (!OnHint)
        return;
    QString hint;
    OnHint(this, hint);
    if (hint.isEmpty())
        return;
    QToolTip::showText(mapToGlobal(QPoint(4, height())), hint, this, QRect(), 0);
    FHintShown = true;
}

void TEditEx::leaveEvent(QEvent *event)
{
    CloseHint();
    QLineEdit::leaveEvent(event);
}

bool TEditEx::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::NonClientAreaMouseMove:
        CloseHint();
        break;
    // Passing this on would let Qt replace the hint with the edit's own tooltip, such as the long
    // date.
    case QEvent::ToolTip:
        // The OnHint text stays until the mouse leaves.
        if (FHintShown)
            return true;
        break;
    default:
        break;
    }
    return QLineEdit::event(event);
}
