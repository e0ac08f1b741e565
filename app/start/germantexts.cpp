/*
 * Makes German the default locale, then tries to install Qt's own translation, so the locale stays
 * set even when loading fails.
 */
#include "app/start/germantexts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator *LoadGermanTexts(QApplication &app)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    auto *translator = new QTranslator(&app);
    if (translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
        return translator;
    }
    // Without this the unused translator would live on as a child of app.
    delete translator;
    return nullptr;
}
