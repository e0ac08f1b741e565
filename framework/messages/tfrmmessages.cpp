/*
 * Shows a TMessageList as rows of icon and text in a modal window, either to be read or as a
 * Yes/No question. Execute directs it all: it puts its own change handler on the list, hands a
 * lone message to the plain dialogs where possible, and otherwise fills the grid, fits the sizes
 * and runs the modal loop. FList points to the list only during that loop; the row, height and
 * copy code treats null as no messages. Texts keep their line breaks in storage and are converted
 * only for display and measuring.
 */
#include "framework/messages/tfrmmessages.h"

#include "framework/buttons/accessletters.h"
#include "framework/core/qormodalresult.h"
#include "framework/messages/qormsgdlg.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/images/tqorresimglist.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

constexpr int IconColumnWidth = 26;
// Only a starting width; FitTextColumn replaces it with what the form's width allows.
constexpr int TextColumnWidth = 467;
constexpr int DefaultRowHeight = 19;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 25;
constexpr int ButtonPanelHeight = 41;
// These margins go into the layout and also into the sums of SetLabelText, GridWidth and
// FitHeight, so both stay in step when a value changes here.
constexpr QMargins HeaderMargins(8, 18, 3, 8);
constexpr QMargins GridMargins(15, 3, 3, 13);
constexpr QMargins FooterMargins(8, 0, 3, 18);
constexpr int WrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Texts keep the caller's "\r\n" and "\r"; only the screen gets "\n".
QString ScreenText(QString text)
{
    // The pair has to be replaced first; otherwise the second step would turn its "\r" into an
    // extra line break.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int WrappedHeight(const QFont &font, const QString &text, int width)
{
    // The width is at least 1 so that a very narrow form still gives a valid rectangle. The height
    // is practically unlimited, yet half the integer maximum leaves room for the rectangle
    // arithmetic.
    const QRect bounds(0, 0, std::max(width, 1), std::numeric_limits<int>::max() / 2);
    return QFontMetrics(font).boundingRect(bounds, WrapFlags, ScreenText(text)).height();
}

// The cells paint themselves on the grid's colour: the kind icon 5 pixels in
// from the left, the text word-wrapped 2 pixels inside the cell.
class TMessageCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class is not called, so selected cells are painted like all others.
        painter->fillRect(option.rect, option.palette.base());
        if (index.column() == 0) {
            const QPixmap icon = index.data(Qt::DecorationRole).value<QPixmap>();
            if (!icon.isNull())
                painter->drawPixmap(QRect(option.rect.topLeft() + QPoint(5, 1), QSize(16, 16)), icon);
            return;
        }
        painter->setPen(option.palette.color(QPalette::Text));
        // The inset of 2 pixels on every side matches the 4 that UpdateRowHeights takes off the
        // width and adds to the height. If they differ, text wraps differently from how it was
        // measured and gets cut off.
        painter->drawText(option.rect.adjusted(2, 2, -2, -2), WrapFlags, index.data(Qt::DisplayRole).toString());
    }
};

QLabel *NewLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Keeps markup characters such as "<" in a message visible instead of having them read as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // Stays hidden until SetLabelText gets a text; FitHeight relies on this state to leave an
    // empty label out.
    label->setVisible(false);
    return label;
}

// The box is created without a parent; the layout it is added to takes ownership.
QVBoxLayout *Framed(QWidget *widget, const QMargins &margins)
{
    auto *box = new QVBoxLayout;
    box->setContentsMargins(margins);
    box->addWidget(widget);
    return box;
}

TQORBitBtn *NewButton(QWidget *parent, const QString &name, const QString &caption, int modalResult)
{
    auto *button = new TQORBitBtn(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    // The default follows the focus between the buttons.
    button->setAutoDefault(true);
    if (modalResult != mrNone) {
        // The parent must already belong to a QDialog, whose done receives the result. With mrNone
        // the click stays unconnected.
        auto *form = qobject_cast<QDialog *>(parent->window());
        QObject::connect(button, &QPushButton::clicked, form, [form, modalResult] { form->done(modalResult); });
    }
    return button;
}

// Puts the caller's OnChange back however the showing ends.
class TChangeHandlerSwap
{
public:
    TChangeHandlerSwap(TMessageList &list, TMessageList::TChangeEvent handler)
        : FList(list), FSaved(std::exchange(list.OnChange, std::move(handler)))
    {
    }
    ~TChangeHandlerSwap() { FList.OnChange = std::move(FSaved); }
    // A copy would restore the handler a second time, from its own saved value.
    TChangeHandlerSwap(const TChangeHandlerSwap &) = delete;
    TChangeHandlerSwap &operator=(const TChangeHandlerSwap &) = delete;

private:
    TMessageList &FList;
    TMessageList::TChangeEvent FSaved;
};

} // namespace

TfrmMessages::TfrmMessages(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessages"));
    setWindowTitle(QStringLiteral("Meldungen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    QPalette windowColour = palette();
    // The form takes the same base colour that the cells are painted with, so grid and labels look
    // like one surface.
    windowColour.setColor(QPalette::Window, windowColour.color(QPalette::Base));
    setPalette(windowColour);
    setAutoFillBackground(true);

    FlblHeader = NewLabel(this, QStringLiteral("lblHeader"));
    FlblFooter = NewLabel(this, QStringLiteral("lblFooter"));

    FGrid = new QTableWidget(this);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->setFrameShape(QFrame::NoFrame);
    FGrid->setColumnCount(2);
    FGrid->setRowCount(1);
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    // Row heights come from UpdateRowHeights, so the user can't drag them.
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGrid->setColumnWidth(0, IconColumnWidth);
    FGrid->setColumnWidth(1, TextColumnWidth);
    FGrid->setShowGrid(false);
    // Tab leaves the list for the buttons, as it does from any control.
    FGrid->setTabKeyNavigation(false);
    FGrid->setWordWrap(true);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setItemDelegate(new TMessageCellDelegate(FGrid));

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    FmiCopy = FPopupMenu->addAction(QStringLiteral("Kopieren"));
    FmiCopy->setObjectName(QStringLiteral("miCopy"));
    FmiCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    FmiCopy->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the form as well makes Ctrl+C work anywhere in the window, not just
    // through the menu.
    addAction(FmiCopy);
    connect(FmiCopy, &QAction::triggered, this, &TfrmMessages::miCopyClick);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FPopupMenu->popup(FGrid->viewport()->mapToGlobal(pos)); });

    FpnlSeperatorLine = new QFrame(this);
    FpnlSeperatorLine->setObjectName(QStringLiteral("pnlSeperatorLine"));
    FpnlSeperatorLine->setFixedHeight(1);
    FpnlSeperatorLine->setAutoFillBackground(true);
    QPalette lineColour = FpnlSeperatorLine->palette();
    lineColour.setColor(QPalette::Window, QColor(0xDF, 0xDF, 0xDF));
    FpnlSeperatorLine->setPalette(lineColour);

    FpnlBtns = new QFrame(this);
    FpnlBtns->setObjectName(QStringLiteral("pnlBtns"));
    FpnlBtns->setFixedHeight(ButtonPanelHeight);
    FpnlBtns->setAutoFillBackground(true);
    QPalette panelColour = FpnlBtns->palette();
    panelColour.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    FpnlBtns->setPalette(panelColour);
    FButtonLayout = new QHBoxLayout(FpnlBtns);
    FButtonLayout->setContentsMargins(5, 5, 5, 5);
    FButtonLayout->setSpacing(6);
    // Takes up the free space, which keeps the standard buttons at the right edge.
    FButtonLayout->addStretch(1);
    FbtnJa = NewButton(FpnlBtns, QStringLiteral("btnJa"), QStringLiteral("&Ja"), mrYes);
    FbtnNein = NewButton(FpnlBtns, QStringLiteral("btnNein"), QStringLiteral("&Nein"), mrNo);
    FbtnClose = NewButton(FpnlBtns, QStringLiteral("btnClose"), QStringLiteral("Schließen"), mrOk);
    FbtnClose->SetButtonType(btnSchliessen);
    for (QPushButton *button : {FbtnJa, FbtnNein, FbtnClose})
        FButtonLayout->addWidget(button);

    FImages = new TQorResImgList(16, 16, this);
    FImages->setObjectName(QStringLiteral("Images"));
    FImages->BeginUpdate();
    // The order sets the indexes that GetKindIcon uses: 0 error, 1 warning, 2 information, 3
    // confirmation. Reordering the names here would swap the icons.
    for (const char *name : {"BTNERROR", "BTNWARNING", "BTNINFORMATION", "BTNHILFE"})
        FImages->ResourceList().AddResource(QString::fromLatin1(name));
    FImages->EndUpdate();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(Framed(FlblHeader, HeaderMargins));
    layout->addLayout(Framed(FGrid, GridMargins), 1);
    layout->addLayout(Framed(FlblFooter, FooterMargins));
    layout->addWidget(FpnlSeperatorLine);
    layout->addWidget(FpnlBtns);

    resize(553, 395);
}

void TfrmMessages::SetHeader(const QString &Text)
{
    SetLabelText(FlblHeader, FHeader, Text);
}

void TfrmMessages::SetFooter(const QString &Text)
{
    SetLabelText(FlblFooter, FFooter, Text);
}

// Stored keeps the trimmed text with its original line breaks for copying and for the single
// message; the label gets the screen form. At a form width of 553 the text wraps at 553 - 8 - 3 =
// 542 pixels.
void TfrmMessages::SetLabelText(QLabel *Label, QString &Stored, const QString &Text)
{
    Stored = Text.trimmed();
    Label->setText(ScreenText(Stored));
    const int labelWidth = width() - HeaderMargins.left() - HeaderMargins.right();
    Label->setFixedHeight(Stored.isEmpty() ? 0 : WrappedHeight(Label->font(), Stored, labelWidth));
    Label->setVisible(!Stored.isEmpty());
}

void TfrmMessages::ShowMessages(TMessageList *List)
{
    Execute(List, false);
}

// Every answer but Yes gives false, including Esc, which reject turns into mrNo.
bool TfrmMessages::AskMessages(TMessageList *List)
{
    return Execute(List, true) == mrYes;
}

int TfrmMessages::Execute(TMessageList *List, bool Ask)
{
    // Done before the window is shown, because Qt hides a visible window when its flags change. A
    // question has no close button.
    setWindowFlag(Qt::WindowCloseButtonHint, !Ask);
    // Stands in for a null List. It is declared before swap and so destroyed after it, which keeps
    // the reference held there valid until the handler is put back.
    TMessageList ownList;
    TMessageList &list = List ? *List : ownList;
    // A change to the list while the window is open refills the grid.
    const TChangeHandlerSwap swap(list, [this](TMessageList *) { UpdateRowCount(); });

    bool answer = false;
    if (ShowSingleMessage(list, Ask, answer))
        return answer ? mrYes : mrNo;

    FList = &list;
    FAsking = Ask;
    FbtnClose->setVisible(!Ask);
    FbtnClose->setDefault(!Ask);
    FbtnJa->setVisible(Ask);
    FbtnJa->setDefault(Ask);
    FbtnNein->setVisible(Ask);
    // The order matters: rows first, then the column width, which sets the row heights, and last
    // the form height, which is measured with that column width.
    UpdateRowCount();
    FitTextColumn();
    if (FAutoHeight)
        FitHeight();
    const int result = exec();
    // The list belongs to the caller or to this call, so the pointer must not outlive the modal
    // loop.
    FList = nullptr;
    FAsking = false;
    return result;
}

// Returns false when the list window is needed: for no message, for several, when the list is
// forced, or with custom buttons, which the plain dialogs used here are not given. Answer is set
// only when Ask is true.
bool TfrmMessages::ShowSingleMessage(const TMessageList &List, bool Ask, bool &Answer) const
{
    if (List.Count() != 1 || FAlwaysShowList || !FCustomButtonList.isEmpty())
        return false;
    const TMessageItem &item = List.GetItem(0);
    QString text;
    if (!FHeader.isEmpty())
        text = FHeader + LineBreak + LineBreak;
    // Header "H", message "M" and footer "F" become three paragraphs with a blank line between
    // them.
    text += item.GetDisplayText();
    if (!FFooter.isEmpty())
        text += LineBreak + LineBreak + FFooter;

    // Tested before the kind, so a question looks the same whatever kind its message has.
    if (Ask) {
        Answer = YesNoDlg(text);
        return true;
    }
    switch (item.Kind) {
    case TqorTaskDialog::mtWarning:
        WarningDlg(text);
        break;
    case TqorTaskDialog::mtError:
        // A number of 0 means there is none to show, and the dialog without details is enough.
        if (item.Number != 0)
            ErrorDlgDetails(text, QStringLiteral("Fehlernummer: %1").arg(item.Number));
        else
            ErrorDlg(text);
        break;
    default:
        InfoDlg(text);
        break;
    }
    return true;
}

// Builds the text for the clipboard, with a blank line before each message, its kind on one line
// and its text on the next. An error with number 5 gets " (Nr. 5)" behind the kind. It takes
// item.Text, whereas the grid shows GetDisplayText.
QString TfrmMessages::GetMessagesText() const
{
    QString text;
    if (!FHeader.isEmpty())
        text = FHeader + LineBreak + LineBreak;
    if (FList) {
        for (TMessageListEnumerator items = FList->GetEnumerator(); items.MoveNext();) {
            const TMessageItem &item = items.GetCurrent();
            // The kind serves as an index, so MessageKindNames has to follow the order of the
            // enumeration.
            text += LineBreak + MessageKindNames.at(std::size_t(item.Kind));
            if (item.Kind == TqorTaskDialog::mtError && item.Number != 0)
                text += QStringLiteral(" (Nr. %1)").arg(item.Number);
            text += LineBreak + item.Text + LineBreak;
        }
    }
    if (!FFooter.isEmpty())
        text += LineBreak + LineBreak + FFooter;
    return text;
}

// Takes the icon from the system style or from FImages. A kind outside the four gives a null
// pixmap, and its cell is then painted empty.
QPixmap TfrmMessages::GetKindIcon(TMsgDlgType Kind) const
{
    if (FUseSystemIcons) {
        QStyle::StandardPixmap standard;
        switch (Kind) {
        case TqorTaskDialog::mtWarning:
            standard = QStyle::SP_MessageBoxWarning;
            break;
        case TqorTaskDialog::mtError:
            standard = QStyle::SP_MessageBoxCritical;
            break;
        case TqorTaskDialog::mtInformation:
            standard = QStyle::SP_MessageBoxInformation;
            break;
        case TqorTaskDialog::mtConfirmation:
            standard = QStyle::SP_MessageBoxQuestion;
            break;
        default:
            return {};
        }
        return style()->standardIcon(standard, nullptr, this).pixmap(16, 16);
    }
    int image;
    switch (Kind) {
    case TqorTaskDialog::mtWarning:
        image = 1;
        break;
    case TqorTaskDialog::mtError:
        image = 0;
        break;
    case TqorTaskDialog::mtInformation:
        image = 2;
        break;
    case TqorTaskDialog::mtConfirmation:
        image = 3;
        break;
    default:
        return {};
    }
    return QPixmap::fromImage(FImages->Image(image));
}

// Rebuilds all rows from FList, both before showing and whenever the list reports a change.
void TfrmMessages::UpdateRowCount()
{
    const int count = FList ? FList->Count() : 0;
    FGrid->clearContents();
    // At least one row remains, so an empty list shows a single blank line.
    FGrid->setRowCount(std::max(count, 1));
    for (int row = 0; row < count; ++row) {
        const TMessageItem &item = FList->GetItem(row);
        auto *icon = new QTableWidgetItem;
        icon->setData(Qt::DecorationRole, GetKindIcon(item.Kind));
        // Leaving out the editable flag keeps the cells read-only.
        icon->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *text = new QTableWidgetItem(ScreenText(item.GetDisplayText()));
        text->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        FGrid->setItem(row, 0, icon);
        FGrid->setItem(row, 1, text);
    }
    // Row 0 may still have the height of a long message, and UpdateRowHeights only touches rows
    // that have one.
    if (count == 0)
        FGrid->setRowHeight(0, DefaultRowHeight);
    UpdateRowHeights();
}

void TfrmMessages::UpdateRowHeights()
{
    if (!FList)
        return;
    const int width = FGrid->columnWidth(1) - 4;
    for (int row = 0; row < FList->Count(); ++row)
        FGrid->setRowHeight(row, TextHeight(FList->GetItem(row).GetDisplayText(), width) + 4);
}

int TfrmMessages::TextHeight(const QString &Text, int Width) const
{
    // An empty message still takes one line.
    return WrappedHeight(FGrid->font(), Text.isEmpty() ? QStringLiteral(" ") : Text, Width);
}

int TfrmMessages::GridWidth() const
{
    return width() - GridMargins.left() - GridMargins.right();
}

void TfrmMessages::FitTextColumn()
{
    const int scrollBar = FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FGrid);
    // Room for the scroll bar is kept even while it is hidden, so its appearance doesn't rewrap
    // the text. At width 553 the grid has 535; less 26 for the icon and, say, 17 for the bar, 492
    // remain.
    FGrid->setColumnWidth(1, std::max(GridWidth() - IconColumnWidth - scrollBar, 1));
    UpdateRowHeights();
}

void TfrmMessages::FitHeight()
{
    int height = FpnlBtns->height() + FpnlSeperatorLine->height();
    // Asks isHidden because the form itself isn't shown yet, and isVisible would be false for
    // every child.
    if (!FlblHeader->isHidden())
        height += FlblHeader->height() + HeaderMargins.top() + HeaderMargins.bottom();
    if (!FlblFooter->isHidden())
        height += FlblFooter->height() + FooterMargins.top() + FooterMargins.bottom();
    if (FList) {
        const int width = FGrid->columnWidth(1) - 4;
        // Counts one pixel more per row than the 4 that UpdateRowHeights adds.
        for (int row = 0; row < FList->Count(); ++row)
            height += TextHeight(FList->GetItem(row).GetDisplayText(), width) + 5;
    }
    height += GridMargins.top() + GridMargins.bottom();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Limited to 80 percent of the screen, 864 of 1080 pixels; longer lists scroll inside the
    // grid.
    if (screen)
        height = std::min(height, int(std::lround(screen->geometry().height() * 0.8)));
    resize(width(), height);
}

void TfrmMessages::showEvent(QShowEvent *event)
{
    // Runs first so that the custom buttons exist when the access letters are given out.
    FormShow();
    // The callers name the buttons for their question after building them.
    QList<QPushButton *> shown;
    for (QPushButton *button : FpnlBtns->findChildren<QPushButton *>()) {
        if (!button->isHidden())
            shown << button;
    }
    GiveAccessLetters(shown);
    QDialog::showEvent(event);
}

void TfrmMessages::FormShow()
{
    // The form can be shown more than once; an existing first button means they have all been
    // built already.
    if (findChild<QObject *>(QStringLiteral("btnCustom0")))
        return;
    for (int index = 0; index < FCustomButtonList.size(); ++index) {
        const QString &entry = FCustomButtonList.at(index);
        // An entry is "caption=resource", split at the first "=". "Details=BTNWARNING" gives the
        // caption "Details" with that glyph; an entry without "=" is all caption.
        const qsizetype separator = entry.indexOf(QLatin1Char('='));
        auto *button = new TQORBitBtn(FpnlBtns);
        button->setObjectName(QStringLiteral("btnCustom%1").arg(index));
        button->SetCaption(separator < 0 ? entry : entry.left(separator));
        if (separator >= 0)
            button->SetGlyphResourceName(entry.mid(separator + 1));
        const int textWidth = button->fontMetrics().horizontalAdvance(button->Caption());
        // From 74 pixels of text on, the button grows with its caption: 80 gives 96. The limit
        // fits the standard width, as 74 + 16 = 90.
        button->setFixedSize(textWidth >= 74 ? textWidth + 16 : ButtonWidth, ButtonHeight);
        // The handler is looked up at the click, so it may be set after the buttons are built. The
        // click itself doesn't close the form.
        connect(button, &QPushButton::clicked, this, [this, button, index] {
            if (OnCustomButtonClick)
                OnCustomButtonClick(button, index);
        });
        AddLeftButton(button);
        // The panel's children were shown before this show event.
        button->show();
        FCustomButtons << button;
    }
}

void TfrmMessages::AddLeftButton(QPushButton *Button)
{
    // The count goes up with each insertion, so a new button stands to the right of those added
    // before it.
    FButtonLayout->insertWidget(FLeftButtons++, Button);
}

void TfrmMessages::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Comes after the base class; a new width changes the text column and with it the wrapping and
    // the row heights.
    FitTextColumn();
}

void TfrmMessages::closeEvent(QCloseEvent *event)
{
    // A question has to be answered with its buttons.
    if (FAsking) {
        event->ignore();
        return;
    }
    event->accept();
    done(mrCancel);
}

// Esc arrives here and, unlike the close box, does end a question: it counts as No.
void TfrmMessages::reject()
{
    done(FAsking ? mrNo : mrCancel);
}

// Puts the title, a blank line and the messages on the clipboard, with "\r\n" between the parts.
void TfrmMessages::miCopyClick()
{
    QGuiApplication::clipboard()->setText(windowTitle() + LineBreak + LineBreak + GetMessagesText());
}
