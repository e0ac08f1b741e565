/*
 * Calculates strictly from left to right with one accumulator and one pending operator. TypeChar
 * sends digits and the comma to the display and operators to Evaluate, which combines the display
 * with FAccumulator by FOperator and keeps the new operator for the next number. So 2 + 3 * 4 =
 * shows 5 at the "*" and 20 at the end. FResultShown tells a result in the display from a number
 * being typed. A step that Evaluate cannot finish goes to Refuse, and WriteBack passes
 * FAccumulator on.
 */
#include "framework/edits/tfrmrechner.h"

#include "framework/core/qorformatsettings.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/tfield.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {

// The blank is none of the characters of IsOperator and matches no branch in Evaluate, so after
// "=" the next number replaces the accumulator instead of being combined with it.
constexpr QChar Equals = u' ';

bool IsOperator(QChar c)
{
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

// Up to 15 significant digits, with the decimal separator of the formats.
QString FloatText(double value)
{
    // 15 digits hide the rounding noise of a double: 0.1 + 0.2 shows as 0,3 when the separator is
    // a comma. Large values get an exponent, 1e15 as 1E+15.
    QString text = QString::number(value, 'g', 15).toUpper();
    text.replace(u'.', FormatSettings().DecimalSeparator);
    return text;
}

bool ReadFloat(const QString &text, double &value)
{
    // The separator becomes a point below, so a text that already has a point is refused first.
    // With a comma as separator "1,2,3" turns into 1.2.3 and fails, and so does an empty text.
    if (text.contains(u'.'))
        return false;
    QString c = text;
    c.replace(FormatSettings().DecimalSeparator, u'.');
    bool ok = false;
    value = QLocale::c().toDouble(c, &ok);
    return ok && std::isfinite(value);
}

} // namespace

TfrmRechner::TfrmRechner(QWidget *Owner, QWidget *Sender) : TEditPopup(Owner, Sender)
{
    setObjectName(QStringLiteral("frmRechner"));
    setWindowTitle(QStringLiteral("Rechner"));
    setFocusPolicy(Qt::StrongFocus);

    auto *grid = new QGridLayout(Panel());
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    FedtFormel = new QLineEdit(Panel());
    FedtFormel->setObjectName(QStringLiteral("edtFormel"));
    FedtFormel->setEnabled(false);
    FedtFormel->setFocusPolicy(Qt::NoFocus);
    FedtFormel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FlblOperator = new QLabel(Panel());
    FlblOperator->setObjectName(QStringLiteral("lblOperator"));
    FlblOperator->setAlignment(Qt::AlignCenter);
    QFont operatorFont = FlblOperator->font();
    operatorFont.setBold(true);
    operatorFont.setPointSize(12);
    FlblOperator->setFont(operatorFont);
    grid->addWidget(FedtFormel, 0, 0, 1, 4);
    grid->addWidget(FlblOperator, 0, 4);

    const char *const rows[4][5] = {{"7", "8", "9", "/", "<-"},
                                    {"4", "5", "6", "*", "C"},
                                    {"1", "2", "3", "-", "="},
                                    {"0", ",", "+", nullptr, nullptr}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Empty places of the table get no button. Grid row 0 holds the display, so the keys
            // start at row 1.
            if (!rows[row][column])
                continue;
            const QString caption = QString::fromLatin1(rows[row][column]);
            QToolButton *button = AddButton(caption, row + 1, column);
            if (caption == u"<-") {
                connect(button, &QToolButton::clicked, this, &TfrmRechner::Backspace);
            } else if (caption == u"C") {
                connect(button, &QToolButton::clicked, this, &TfrmRechner::Clear);
            } else {
                const QChar c = caption.at(0);
                button->setProperty("Tag", int(c.unicode()));
                connect(button, &QToolButton::clicked, this, [this, c] { TypeChar(c); });
            }
        }
    }
    auto *take = new QPushButton(QStringLiteral("Ergebnis übernehmen"), Panel());
    take->setObjectName(QStringLiteral("btnUebernehmen"));
    take->setAutoDefault(false);
    take->setFocusPolicy(Qt::NoFocus);
    connect(take, &QPushButton::clicked, this, &TfrmRechner::WriteBack);
    grid->addWidget(take, 5, 0, 1, 5);
    resize(166, 187);
}

QToolButton *TfrmRechner::AddButton(const QString &caption, int row, int column, int rowSpan, int columnSpan)
{
    auto *button = new QToolButton(Panel());
    button->setText(caption);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    static_cast<QGridLayout *>(Panel()->layout())->addWidget(button, row, column, rowSpan, columnSpan);
    return button;
}

QString TfrmRechner::Display() const
{
    return FedtFormel->text();
}

void TfrmRechner::TypeChar(QChar c)
{
    // The first digit after a result starts a new number: with 8 shown, typing 5 gives "5" and not
    // "85".
    if (FResultShown && c.isDigit()) {
        FedtFormel->clear();
        FResultShown = false;
    }
    if (c == u'=')
        Evaluate(Equals);
    else if (IsOperator(c))
        Evaluate(c);
    else if (c.isDigit() || c == u',')
        FedtFormel->setText(FedtFormel->text() + (c == u',' ? FormatSettings().DecimalSeparator : c));
}

void TfrmRechner::Evaluate(QChar O)
{
    // While a result is shown there is no new number to combine, so only the pending operator
    // changes: 5 + * goes on as 5 *.
    if (!FResultShown) {
        double value = 0;
        if (!ReadFloat(Display(), value)) {
            Refuse(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(Display()));
            return;
        }
        double result = value;
        if (FOperator == u'*')
            result = FAccumulator * value;
        else if (FOperator == u'+')
            result = value + FAccumulator;
        else if (FOperator == u'-')
            result = FAccumulator - value;
        else if (FOperator == u'/')
            result = FAccumulator / value;
        // Tested before isfinite, which would also stop the infinite or undefined quotient but
        // would report it as an overflow.
        if (FOperator == u'/' && value == 0) {
            Refuse(QStringLiteral("Gleitkommadivision durch Null"));
            return;
        }
        if (!std::isfinite(result)) {
            Refuse(QStringLiteral("Gleitkommaüberlauf"));
            return;
        }
        // FAccumulator changes only here, after the checks, so a refused step still has the last
        // finite result to show: 8 after 8 / 0.
        FAccumulator = result;
        FResultShown = true;
        FedtFormel->setText(FloatText(FAccumulator));
    }
    FOperator = O;
    FlblOperator->setText(O == Equals ? QStringLiteral("=") : QString(O));
}

void TfrmRechner::Refuse(const QString &message)
{
    // The refused step ends the calculation; its result so far is shown, and
    // the next digit starts a new one.
    FOperator = QChar();
    FResultShown = true;
    FedtFormel->setText(FloatText(FAccumulator));
    FlblOperator->clear();
    // Comes last: the state is settled before the box opens, and the form may be gone once it is
    // answered.
    ShowError(message);
}

void TfrmRechner::Backspace()
{
    // chopped must not be asked for more characters than the text has, hence 0 for an empty
    // display.
    FedtFormel->setText(FedtFormel->text().chopped(FedtFormel->text().isEmpty() ? 0 : 1));
}

void TfrmRechner::Clear()
{
    FAccumulator = 0;
    FOperator = QChar();
    FResultShown = false;
    FedtFormel->clear();
    FlblOperator->clear();
}

void TfrmRechner::WriteBack()
{
    // A field gets the double itself, a plain edit the text with at most 15 digits.
    if (TField *field = BeginWriteBack())
        field->SetAsFloat(FAccumulator);
    else
        WriteSenderText(FloatText(FAccumulator));
    EndWriteBack();
}

void TfrmRechner::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // The base class is not called, so QDialog's own handling of Enter and Esc does not run, and
    // keys without a use here are swallowed.
    event->accept();
    if (key == Qt::Key_Escape && plain) {
        reject();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The first Enter computes, the second takes the result over.
        if (plain && FlblOperator->text() == u"=")
            WriteBack();
        else
            TypeChar(u'=');
    } else if (event->text().size() == 1) {
        TypeChar(event->text().at(0));
    }
}

void TfrmRechner::showEvent(QShowEvent *event)
{
    TEditPopup::showEvent(event);
    // The display and the buttons take no focus, so the form has to hold it for keyPressEvent to
    // get the keys. This runs again when ShowError brings the form back.
    setFocus(Qt::PopupFocusReason);
}

TfrmRechner *ShowRechner(QWidget *Owner, QWidget *Sender)
{
    if (!Sender)
        throw Exception(QStringLiteral("Kalnder: Sender fehlt."));
    auto *form = new TfrmRechner(Owner, Sender);
    form->ShowAtSender();
    return form;
}
