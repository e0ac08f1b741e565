/*
 * Gives the controls of a form one common font. InitializeDaten hands ApplyFormStyle to the
 * framework and has the family chosen; ApplyFormStyle then walks a component's child tree and sets
 * the font through ApplyControlStyle. UIFontName is shared by both steps and stays empty until
 * InitUIFontName has run.
 */
#include "app/applyformstyle.h"

#include "framework/tformstyleproc.h"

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
    // The class name is the one in the widget's meta object, and the prefix test is
    // case-sensitive.
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    return widget->isWindow() || className.startsWith(QLatin1String("Tframe"))
           || qobject_cast<const QAbstractScrollArea *>(widget) != nullptr;
}

} // namespace

void ApplyControlStyle(QObject *control)
{
    auto *widget = qobject_cast<QWidget *>(control);
    if (!widget)
        return;
    // Starting from the widget's own font keeps its weight, slant and underline.
    QFont font = widget->font();
    font.setFamily(UIFontName);
    font.setPointSize(9);
    widget->setFont(font);
}

void ApplyFormStyle(QObject *component)
{
    for (QObject *child : component->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        if (!IsContainerForm(widget))
            ApplyControlStyle(widget);
        // Descends into containers as well: they keep their own font, but the controls inside them
        // are still styled.
        ApplyFormStyle(widget);
    }
}

void InitializeDaten()
{
    SetFormStyleProc(&ApplyFormStyle);
    InitUIFontName();
}
