/*
 * Builds a task dialog from the values set beforehand and ends it with the identifier of the
 * pressed button. Execute calls Build, which creates the content, the button row and the footer in
 * that order, then Started, then the modal loop. Every button that can end the form goes through
 * AddButton into FButtons, the map from which the default button, the access letters and the right
 * to cancel are worked out. Most setters only store a value that Build reads, so they have to be
 * called before Execute; SetFooter also works later.
 */
#include "framework/messages/tqortaskmessageform.h"

#include "framework/buttons/accessletters.h"
#include "framework/messages/qormsgicons.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCommandLinkButton>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int IconSize = 32;

struct TCommonButtonInfo
{
    IQORMsgDlg::TCommonButton Flag;
    int Id;
    const char *Caption;
};

// The standard buttons in display order.
constexpr TCommonButtonInfo CommonButtonInfos[] = {
    {IQORMsgDlg::cbOK, mrOk, "OK"},
    {IQORMsgDlg::cbYes, mrYes, "&Ja"},
    {IQORMsgDlg::cbNo, mrNo, "&Nein"},
    {IQORMsgDlg::cbRetry, mrRetry, "&Wiederholen"},
    {IQORMsgDlg::cbCancel, mrCancel, "Abbrechen"},
    {IQORMsgDlg::cbClose, mrClose, "Schließen"},
};

// The pair is replaced first; the other way round "\r\n" would turn into two line breaks.
QString DisplayText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Instruction and content in the dialog's own fonts and colours; the
// preferred face where it is installed, else the desktop's sans-serif font.
QFont MessageFont(int pointSize)
{
    const QString preferred = QStringLiteral("Segoe UI");
    QFont font = QFontDatabase::hasFamily(preferred) ? QFont(preferred)
                                                      : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(pointSize);
    return font;
}

QLabel *TextLabel(const QString &name, const QString &text, const QFont &font, const char *colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text keeps Qt from guessing the format, so angle brackets in a message appear as they
    // are.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(DisplayText(text));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TQORTaskMessageForm::TQORTaskMessageForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void TQORTaskMessageForm::SetIcon(quint8 icon)
{
    // A null pixmap makes BuildContent leave out the icon label and its space.
    FIcon = MessageIconPixmap(icon, IconSize);
}

// The check box exists only after Build and only with a verification text; without it the answer
// is false.
bool TQORTaskMessageForm::VerificationChecked() const
{
    return FVerification && FVerification->isChecked();
}

// Before Build there is no label and the text is merely stored; Build calls this again at its end
// to put it in. Hiding the label's parent takes the whole panel away, frame and margins included.
void TQORTaskMessageForm::SetFooter(const QString &value)
{
    FFooter = value;
    if (FFooterLabel) {
        FFooterLabel->setText(DisplayText(value));
        FFooterLabel->parentWidget()->setVisible(!value.isEmpty());
    }
}

QString TQORTaskMessageForm::ButtonName(int id)
{
    return QStringLiteral("Button%1").arg(id);
}

QPushButton *TQORTaskMessageForm::Button(int id) const
{
    const auto found = FButtons.find(id);
    return found == FButtons.end() ? nullptr : found->second;
}

// Build creates a new set of controls on each call, so a form is meant to be executed once.
int TQORTaskMessageForm::Execute()
{
    Build();
    Started();
    return exec();
}

void TQORTaskMessageForm::Build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The form keeps to its size hint: it grows and shrinks with the details text and the footer,
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The content must come before the button row: command links are registered there, and
    // BuildButtonRow may look one up as the default button.
    layout->addWidget(BuildContent());
    layout->addWidget(BuildButtonRow());
    QList<QPushButton *> buttons;
    // The map yields the buttons by ascending identifier, not in the order shown.
    for (const auto &[id, button] : FButtons)
        buttons << button;
    GiveAccessLetters(buttons);

    // The footer panel exists even when empty, so that a countdown can write
    // into it later.
    auto *footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("FooterPanel"));
    footer->setFrameShape(QFrame::StyledPanel);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(12, 8, 12, 8);
    FFooterLabel = TextLabel(QStringLiteral("Footer"), QString(), MessageFont(9), "#151C55", footer);
    footerLayout->addWidget(FFooterLabel);
    layout->addWidget(footer);
    SetFooter(FFooter);
}

QWidget *TQORTaskMessageForm::BuildContent()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ContentPanel"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    // Without an icon the texts start at the left margin.
    if (!FIcon.isNull()) {
        auto *icon = new QLabel(panel);
        icon->setObjectName(QStringLiteral("Icon"));
        icon->setPixmap(FIcon);
        icon->setFixedSize(IconSize, IconSize);
        row->addWidget(icon, 0, Qt::AlignTop);
    }

    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    row->addLayout(texts, 1);
    if (!FInstruction.isEmpty())
        texts->addWidget(TextLabel(QStringLiteral("Instruction"), FInstruction, MessageFont(12), "#003399", panel));

    QLabel *content = TextLabel(QStringLiteral("Content"), FContent, MessageFont(9), "#151C55", panel);
    content->setMinimumWidth(320);
    content->setMaximumWidth(560);
    // With a handler the content is read as rich text, so markup in it takes effect and line
    // breaks have to become <br>. Again the pair goes first, to give one break instead of two.
    if (FHyperlinkHandler) {
        QString rich = FContent;
        rich.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
        rich.replace(QLatin1Char('\r'), QLatin1String("<br>"));
        content->setTextFormat(Qt::RichText);
        content->setText(rich);
        content->setTextInteractionFlags(Qt::TextBrowserInteraction);
        connect(content, &QLabel::linkActivated, this, [this](const QString &link) { FHyperlinkHandler(this, link); });
    }
    texts->addWidget(content);

    // The control gets the panel as its parent, which from then on deletes it. It also takes the
    // focus, which BuildButtonRow therefore does not give to the default button.
    if (FInputControl) {
        FInputControl->setParent(panel);
        texts->addWidget(FInputControl, 0, Qt::AlignLeft);
        FInputControl->setFocus();
    }

    if (FCommandLinks) {
        // The separator is two characters, a backslash and an n, not a line feed. A caption of
        // "Drucken", separator and "Alle Seiten" becomes the link "Drucken" with the note "Alle
        // Seiten"; the text after it starts at split + 2.
        const QLatin1String noteSeparator("\\n");
        for (qsizetype i = 0; i < FCustomButtons.size(); ++i) {
            const QString &caption = FCustomButtons.at(i);
            const qsizetype split = caption.indexOf(noteSeparator);
            auto *link = split < 0 ? new QCommandLinkButton(caption, panel)
                                   : new QCommandLinkButton(caption.left(split),
                                                            caption.mid(split + noteSeparator.size()), panel);
            // Identifiers follow the position in the list, just as for push buttons: the third
            // link ends the form with mrCustom + 2.
            AddButton(link, mrCustom + int(i));
            texts->addWidget(link);
        }
    }

    if (!FExpandedText.isEmpty()) {
        // The switch does not go through AddButton: it neither ends the form nor counts as a
        // button in CanClose.
        auto *toggle = new QPushButton(FCollapseControlText, panel);
        toggle->setObjectName(QStringLiteral("ExpandButton"));
        // In a dialog a QPushButton is auto-default unless told otherwise; with the focus on it,
        // Enter would then work the switch instead of the default button.
        toggle->setAutoDefault(false);
        toggle->setFlat(true);
        toggle->setCheckable(true);
        QLabel *details = TextLabel(QStringLiteral("ExpandedText"), FExpandedText, MessageFont(9), "#151C55", panel);
        details->setMaximumWidth(560);
        details->hide();
        connect(toggle, &QPushButton::toggled, this, [this, toggle, details](bool shown) {
            toggle->setText(shown ? FExpandControlText : FCollapseControlText);
            details->setVisible(shown);
        });
        texts->addWidget(toggle, 0, Qt::AlignLeft);
        texts->addWidget(details);
    }
    return panel;
}

QWidget *TQORTaskMessageForm::BuildButtonRow()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 10, 12, 10);
    if (!FVerificationText.isEmpty()) {
        FVerification = new QCheckBox(FVerificationText, panel);
        FVerification->setObjectName(QStringLiteral("Verification"));
        row->addWidget(FVerification);
    }
    row->addStretch(1);

    // Holds the first button added in this row. It is used below only when there are no custom
    // buttons, and is then a standard one.
    QPushButton *firstCommon = nullptr;
    const auto addButton = [&](const QString &caption, int id) {
        auto *button = new QPushButton(caption, panel);
        button->setMinimumWidth(80);
        AddButton(button, id);
        row->addWidget(button);
        if (!firstCommon)
            firstCommon = button;
    };
    // As command links these buttons already exist in the content and must not be added twice.
    if (!FCommandLinks) {
        for (qsizetype i = 0; i < FCustomButtons.size(); ++i)
            addButton(FCustomButtons.at(i), mrCustom + int(i));
    }
    IQORMsgDlg::TCommonButtons common = FCommonButtons;
    // A form with neither kind of button could not be answered, so it gets OK.
    if (!common && FCustomButtons.isEmpty())
        common = IQORMsgDlg::cbOK;
    for (const TCommonButtonInfo &info : CommonButtonInfos) {
        if (common.testFlag(info.Flag))
            addButton(QString::fromUtf8(info.Caption), info.Id);
    }

    // The chosen default, else the first button: the first custom one,
    // whether link or push button.
    QPushButton *defaultButton = Button(FDefaultButton);
    if (!defaultButton)
        defaultButton = FCustomButtons.isEmpty() ? firstCommon : Button(mrCustom);
    defaultButton->setDefault(true);
    if (!FInputControl)
        defaultButton->setFocus();
    return panel;
}

// The identifier serves as object name, dialog result and map key in one, so it must be unique
// within the form; a second button with the same one would replace the first in the map.
void TQORTaskMessageForm::AddButton(QPushButton *button, int id)
{
    button->setObjectName(ButtonName(id));
    // The default follows the focus between the buttons.
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this, [this, id] { done(id); });
    FButtons[id] = button;
}

// A single OK button is enough to allow closing, whereas Yes and No without SetAllowCancel demand
// a choice.
bool TQORTaskMessageForm::CanClose() const
{
    return FAllowCancel || FButtons.count(mrCancel) != 0 || FButtons.size() == 1;
}

// Qt calls this for Esc. The inherited version would end the form with QDialog::Rejected, which is
// 0 and not mrCancel.
void TQORTaskMessageForm::reject()
{
    if (CanClose())
        done(mrCancel);
}

void TQORTaskMessageForm::closeEvent(QCloseEvent *event)
{
    if (CanClose()) {
        event->accept();
        done(mrCancel);
    } else {
        // Ignoring the event keeps the window open.
        event->ignore();
    }
}
