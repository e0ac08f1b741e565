#include "framework/edits/tqornumedit.h"

#include "framework/core/qorformatsettings.h"
#include "platform/vcl/fieldformat.h"

#include <QKeyEvent>

#include <cmath>

namespace {

// The text as a number in the formats in use; 0 when it is none.
double ToDouble(QString text)
{
    const TFormatSettings &fs = FormatSettings();
    text.remove(fs.ThousandSeparator);
    // A point still here is not the thousands separator. Without this test the replacement below
    // would let "1.5" pass as a number although the decimal separator is another character.
    if (text.contains(u'.') && fs.DecimalSeparator != u'.')
        return 0;
    text.replace(fs.DecimalSeparator, u'.');
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

double PowerOfTen(int decimals)
{
    return std::pow(10.0, decimals);
}

} // namespace

TQORNumEdit::TQORNumEdit(QWidget *parent) : TQORCustomEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetValue(0);
}

QString TQORNumEdit::FormatAmount(double Value, int Decimals, bool ThousandSeparators)
{
    // The one rounding of amounts on screen and paper.
    QString pattern = ThousandSeparators ? QStringLiteral("#,##0") : QStringLiteral("0");
    // Two decimals give the pattern "#,##0.00"; zero or fewer leave it without a decimal part.
    if (Decimals > 0)
        pattern += QLatin1Char('.') + QString(Decimals, QLatin1Char('0'));
    return FieldFormat::FormatFloat(Value, pattern);
}

void TQORNumEdit::SetComma(bool Value)
{
    if (Value == FComma)
        return;
    FComma = Value;
    Reformat();
}

void TQORNumEdit::SetDecimals(int Value)
{
    if (Value == FDecimals)
        return;
    FDecimals = Value;
    Reformat();
}

void TQORNumEdit::SetThousandSepVisible(bool Value)
{
    if (Value == FThousandSepVisible)
        return;
    FThousandSepVisible = Value;
    Reformat();
}

double TQORNumEdit::Value() const
{
    return ToDouble(text());
}

void TQORNumEdit::SetValue(double Value)
{
    setText(FormatAmount(Value, FDecimals, FThousandSepVisible));
}

double TQORNumEdit::SHValue() const
{
    QString t = text();
    double sign = 1;
    if (t.contains(QStringLiteral("|S"))) {
        t.remove(QStringLiteral("|S"));
    } else if (t.contains(QStringLiteral("|H"))) {
        t.remove(QStringLiteral("|H"));
        sign = -1;
    }
    return sign * ToDouble(t);
}

void TQORNumEdit::SetSHValue(double Value)
{
    // The suffix alone carries the sign, so the number is written without one: -12.5 becomes
    // "12,50|H", which SHValue reads back as -12.5.
    SetValue(std::fabs(Value));
    if (Value > 0)
        setText(text() + QStringLiteral("|S"));
    else if (Value < 0)
        setText(text() + QStringLiteral("|H"));
}

void TQORNumEdit::Reformat()
{
    // The value comes from the text, so digits lost here are gone: going from 2 decimals to 0
    // turns 12,50 into 13, and going back shows 13,00.
    SetValue(Value());
}

void TQORNumEdit::focusInEvent(QFocusEvent *event)
{
    TQORCustomEdit::focusInEvent(event);
    if (isReadOnly())
        return;
    if (FComma) {
        QString t = text();
        t.remove(FormatSettings().ThousandSeparator);
        setText(t);
    } else {
        // Padding to one digit more than the decimals keeps a digit before the implied comma: with
        // 2 decimals, 0,05 is 5 units and shows as "005".
        const QString zeros(std::max(FDecimals, 0) + 1, u'0');
        const double cents = std::round(Value() * PowerOfTen(FDecimals));
        QString t = QString::number(std::fabs(cents), 'f', 0).rightJustified(zeros.size(), u'0');
        setText(cents < 0 ? QStringLiteral("-") + t : t);
    }
    selectAll();
}

void TQORNumEdit::focusOutEvent(QFocusEvent *event)
{
    if (!isReadOnly() && !text().isEmpty()) {
        // setText clears the modified flag, so it is saved here and put back after the text has
        // been rewritten.
        const bool modified = isModified();
        QString t = text();
        t.remove(u'.');
        setText(t);
        // With FComma off and 2 decimals, "1250" is divided by 100 and becomes 12,50, while "12,5"
        // has its comma and is taken as it stands.
        if (FComma || t.contains(u','))
            SetValue(Value());
        else
            SetValue(Value() / PowerOfTen(FDecimals));
        setModified(modified);
    }
    // QLineEdit emits editingFinished from here, so the text must already be in its final format.
    TQORCustomEdit::focusOutEvent(event);
}

void TQORNumEdit::ToggleSign()
{
    const QString t = text();
    // With everything selected, as after entering the edit, the sign starts a new negative number.
    // An empty text takes this path too, both sizes being 0.
    if (selectedText().size() == t.size()) {
        setText(QStringLiteral("-"));
        setCursorPosition(1);
        return;
    }
    const int caret = cursorPosition();
    const qsizetype minus = t.indexOf(u'-');
    if (minus >= 0) {
        setText(QString(t).remove(minus, 1));
        setCursorPosition(std::max(caret - 1, 0));
    } else {
        setText(QStringLiteral("-") + t);
        setCursorPosition(caret + 1);
    }
}

void TQORNumEdit::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        TQORCustomEdit::keyPressEvent(event);
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_D || event->key() == Qt::Key_E)) {
        // The result is rounded to FDecimals at once: 10 times the rate is 19.5583 and stays as
        // 19,56 with 2 decimals.
        SetValue(event->key() == Qt::Key_D ? Value() * DMRate : Value() / DMRate);
        end(false);
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Keys without a character (moving, deleting, shortcuts such as paste)
    // keep their ordinary meaning.
    if (typed.size() != 1 || !typed[0].isPrint() || (event->modifiers() & Qt::ControlModifier)) {
        TQORCustomEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed[0];
    event->accept();
    if (c != u',' && c != u'-' && (c < u'0' || c > u'9'))
        return;
    setModified(true);
    if (c == u',') {
        if (FDecimals <= 0)
            return;
        // A second comma is let through only when the whole text is selected, because the key then
        // replaces the first one.
        if (text().contains(u',') && selectedText().size() != text().size())
            return;
    }
    if (c == u'-') {
        const bool modified = isModified();
        ToggleSign();
        setModified(modified);
        return;
    }
    TQORCustomEdit::keyPressEvent(event);
}
