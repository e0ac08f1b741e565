/*
 * Walks a form's object tree and gives its controls one font, and its TQORLabel labels a fixed
 * gradient look as well. InitializeDaten registers that walk with the form framework and picks the
 * font name. ApplyControlStyle reads the name for each control, so InitializeDaten has to run
 * before a form is styled.
 */
#include "app/start/applyformstyle.h"

#include "framework/forms/tformstyleproc.h"
#include "framework/forms/tqorlabel.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QWidget>

QString UIFontName;

void InitUIFontName()
{
    // Every Linux desktop counts as a current Windows version here.
    const QString preferred = QStringLiteral("Segoe UI");
    UIFontName = QFontDatabase::hasFamily(preferred) ? preferred
                                                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

namespace {

bool IsContainerForm(const QWidget *widget)
{
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    // The class name comes from the meta-object, so a frame class without Q_OBJECT would report
    // its base class and be styled as a control.
    return widget->isWindow() || className.startsWith(QLatin1String("Tframe"))
           || qobject_cast<const QAbstractScrollArea *>(widget) != nullptr;
}

// A colour written as the desktop's colour value: red in the low byte.
QColor DesktopColor(quint32 value)
{
    // 0xE4EAED gives red 0xED, green 0xEA and blue 0xE4.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void ApplyLabelStyle(TQORLabel *label)
{
    label->SetBorderColor(DesktopColor(0xA4A4A4));
    label->SetGradient(true);
    label->SetColor(DesktopColor(0xE4EAED));
    label->SetColorGradient(DesktopColor(0xDAE2E7));
    label->SetTransparent(false);
    label->SetBevel(bvNone);
    label->SetBevelstyle(bsBox);
    label->SetBorderStyle(bsSingle);
}

} // namespace

void ApplyControlStyle(QObject *control)
{
    auto *widget = qobject_cast<QWidget *>(control);
    if (!widget)
        return;
    if (auto *label = qobject_cast<TQORLabel *>(widget))
        ApplyLabelStyle(label);
    // Starting from the widget's own font keeps attributes such as bold; only family and size
    // change.
    QFont font = widget->font();
    font.setFamily(UIFontName);
    font.setPointSize(9);
    widget->setFont(font);
}

void ApplyFormStyle(QObject *component)
{
    for (QObject *child : component->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Layouts and other non-widgets end the walk on their branch.
        if (!widget)
            continue;
        if (!IsContainerForm(widget))
            ApplyControlStyle(widget);
        ApplyFormStyle(widget);
    }
}

void InitializeDaten()
{
    SetFormStyleProc(&ApplyFormStyle);
    InitUIFontName();
}
