/*
 * Runs a progress window from inside a long operation on the same thread. The items exist
 * independently of the window: setters write to them at any time, and BuildForm attaches each one
 * to its label and bar when Show first needs the window. Calls that process events can run other
 * handlers before they return, CancelClick among them. Cancelling only sets a flag and calls
 * OnCancel; the operation has to notice it and stop by itself.
 */
#include "framework/messages/tqorprogressstatus.h"

#include "framework/buttons/tqorbitbtn.h"
#include "platform/vcl/exception.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>


namespace {

constexpr int BarHeight = 17;
constexpr int BarBorder = 1;
const QColor SeparatorColour(0xDF, 0xDF, 0xDF);

// The panel belongs to the form. Without the automatic fill a child widget would not paint its own
// background colour. Callers may pass height 0 and resize the panel once its content is measured.
QWidget *Panel(QWidget *form, int y, int width, int height, const QColor &colour)
{
    auto *panel = new QWidget(form);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    panel->setGeometry(0, y, width, height);
    return panel;
}

QLabel *PanelLabel(QWidget *panel, const QString &name, int x, int y, int width, const QString &text)
{
    auto *label = new QLabel(panel);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    // An empty text still gets the height of one line, which keeps room for a text set later.
    // Otherwise the height follows from wrapping the text at the given width.
    const int height = text.isEmpty() ? label->fontMetrics().height() : label->heightForWidth(width);
    label->setGeometry(x, y, width, height);
    return label;
}

} // namespace

TQORProgressStatus::TQORProgressStatus(QObject *owner)
    : QObject(owner)
{
}

// Defined here because deleting the window through its unique_ptr needs the complete QWidget type,
// which the header only declares.
TQORProgressStatus::~TQORProgressStatus() = default;

void TQORProgressStatus::SetCaption(const QString &value)
{
    FCaption = value;
    if (FForm)
        FForm->setWindowTitle(value);
}

void TQORProgressStatus::SetCount(int count)
{
    // A negative count is treated as 0. Compared with -1 the loop would never end and would pop
    // from an empty vector.
    while (int(FItems.size()) > std::max(count, 0))
        FItems.pop_back();
    while (int(FItems.size()) < count)
        FItems.push_back(std::make_unique<TQORProgressStatusItem>());
}

// The single bounds check behind the methods that take an item index; they raise the exception
// before anything is changed. With no items, index 0 already fails.
TQORProgressStatusItem &TQORProgressStatus::GetItem(int index) const
{
    if (index < 0 || index >= int(FItems.size()))
        throw Exception(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return *FItems[std::size_t(index)];
}

int TQORProgressStatus::GetMax(int index) const
{
    return GetItem(index).GetMax();
}

void TQORProgressStatus::SetText(int index, const QString &text)
{
    GetItem(index).SetText(text);
    ProcessMessages();
}

void TQORProgressStatus::SetDefaultText(int index, const QString &text)
{
    GetItem(index).SetDefaultText(text);
    ProcessMessages();
}

void TQORProgressStatus::SetPosition(int index, int position)
{
    GetItem(index).SetPosition(position);
    ProcessMessages();
}

void TQORProgressStatus::SetMax(int index, int max)
{
    GetItem(index).SetMax(max);
}

void TQORProgressStatus::SetState(int index, quint8 state)
{
    GetItem(index).SetState(state);
}

void TQORProgressStatus::SetStyle(int index, quint8 style)
{
    GetItem(index).SetStyle(style);
}

void TQORProgressStatus::SetEllipsis(int index, quint8 ellipsis)
{
    GetItem(index).SetEllipsis(ellipsis);
}

// Starts from the position as GetPosition reports it, which is limited to Max once a bar is
// attached. At 100 of 100 a step stores 101, but the next one reads 100 again, so stepping does
// not run further away. The item is not used after the events are processed, since a handler may
// have changed the list.
void TQORProgressStatus::StepIt(int index)
{
    TQORProgressStatusItem &item = GetItem(index);
    item.SetPosition(item.GetPosition() + 1);
    QCoreApplication::processEvents();
}

void TQORProgressStatus::ResetItems(int fromIndex)
{
    // Negative values start at the first item, and a value past the end resets nothing; no
    // exception is raised here.
    for (std::size_t i = std::size_t(std::max(fromIndex, 0)); i < FItems.size(); ++i)
        FItems[i]->Reset();
}

void TQORProgressStatus::Show()
{
    if (!FForm)
        BuildForm();
    // Clears the state of the previous run, as the same window serves again. The button is missing
    // when the window was built without ShowCancel.
    FCancelled = false;
    if (FCancelButton)
        FCancelButton->setEnabled(true);
    FForm->show();
    FForm->activateWindow();
}

void TQORProgressStatus::Hide()
{
    if (FForm)
        FForm->hide();
}

void TQORProgressStatus::CancelClick()
{
    if (FCancelButton)
        FCancelButton->setEnabled(false);
    // Set before the callback, so OnCancel already sees Cancelled as true. The window stays open
    // until the operation hides it.
    FCancelled = true;
    if (OnCancel)
        OnCancel(this);
}

bool TQORProgressStatus::eventFilter(QObject *watched, QEvent *event)
{
    // The window has no close box; a close request (Alt+F4, the window
    // manager) must not end it while the operation still reports into it.
    if (watched == FForm.get() && event->type() == QEvent::Close) {
        // Ignoring the event refuses the close request, and returning true keeps it from reaching
        // the window.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TQORProgressStatus::ProcessMessages() const
{
    if (FForm)
        QCoreApplication::processEvents();
}

// Stacks full-width panels from top to bottom, with y as the top edge of the next one: top margin,
// items, information or a gap, button row, footer. The final y is the window's height.
void TQORProgressStatus::BuildForm()
{
    FForm = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QWidget *form = FForm.get();
    form->setObjectName(QStringLiteral("ProgressStatusForm"));
    form->setWindowTitle(FCaption);
    form->setWindowModality(Qt::ApplicationModal);
    form->installEventFilter(this);

    const QPalette palette = form->palette();
    const QColor content = !FFooter.isEmpty() || FShowCancel ? palette.color(QPalette::Base)
                                                             : palette.color(QPalette::Window);
    const QColor background = palette.color(QPalette::Window);
    const int barWidth = FWidth + 2 * BarBorder;
    // Leaves 8 pixels on each side. With Width 350 the bars are 352 wide including their border,
    // and the window is 368; without items it is 366.
    const int clientWidth = (FItems.empty() ? FWidth : barWidth) + 16;

    int y = 0;
    Panel(form, y, clientWidth, 12, content)->setObjectName(QStringLiteral("TopPanel"));
    y += 12;

    for (std::size_t i = 0; i < FItems.size(); ++i) {
        QWidget *panel = Panel(form, y, clientWidth, 0, content);
        QLabel *label = PanelLabel(panel, QStringLiteral("Label%1").arg(i), 8, 4, FWidth, QString());
        label->setWordWrap(false);
        // Example with a label 16 pixels high: the bar starts at 20 and the panel becomes 20 + 17
        // + 8 = 45 high.
        int height = label->height() + 4;
        auto *bar = new QProgressBar(panel);
        bar->setObjectName(QStringLiteral("Bar%1").arg(i));
        bar->setTextVisible(false);
        bar->setGeometry(8, height, barWidth, BarHeight);
        height += BarHeight + 8;
        panel->resize(clientWidth, height);
        // Only after the label has its geometry, because the item shortens its text to the label's
        // width.
        FItems[i]->Attach(label, bar);
        y += height;
    }

    if (!FInfo.isEmpty()) {
        QWidget *panel = Panel(form, y, clientWidth, 0, content);
        QLabel *label = PanelLabel(panel, QStringLiteral("Info"), 8, 4, FWidth, FInfo);
        panel->resize(clientWidth, label->y() + label->height() + 12);
        y += panel->height();
    } else {
        Panel(form, y, clientWidth, 8, content);
        y += 8;
    }

    if (FShowCancel) {
        Panel(form, y, clientWidth, 1, SeparatorColour);
        y += 1;
        QWidget *panel = Panel(form, y, clientWidth, 7 + 25 + 7, background);
        auto *cancel = new TQORBitBtn(panel);
        cancel->SetButtonType(btnAbbrechen);
        cancel->SetDefaultCaption(true);
        FCancelButton = cancel;
        FCancelButton->setObjectName(QStringLiteral("btnAbbrechen"));
        FCancelButton->setAutoDefault(false);
        FCancelButton->setGeometry(clientWidth - 8 - 100, 7, 100, 25);
        connect(FCancelButton, &QPushButton::clicked, this, &TQORProgressStatus::CancelClick);
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), form);
        // Esc goes through the button's click, so it takes the same path as the mouse and has no
        // effect once cancelling has disabled the button.
        connect(escape, &QShortcut::activated, FCancelButton, [this] {
            if (FCancelButton->isEnabled())
                FCancelButton->click();
        });
        y += panel->height();
    }

    if (!FFooter.isEmpty()) {
        Panel(form, y, clientWidth, 1, SeparatorColour);
        y += 1;
        if (FShowCancel) {
            Panel(form, y, clientWidth, 1, Qt::white);
            y += 1;
        }
        QWidget *panel = Panel(form, y, clientWidth, 0, background);
        QLabel *label = PanelLabel(panel, QStringLiteral("Footer"), 8, 11, FWidth, FFooter);
        panel->resize(clientWidth, 11 + label->height() + 11);
        y += panel->height();
    }

    form->setFixedSize(clientWidth, y);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - QPoint(clientWidth / 2, y / 2));
}
