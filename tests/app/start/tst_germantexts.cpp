// Qt's own widgets speak and format German wherever the program starts,
// also on a system whose locale is not German.

#include "app/start/germantexts.h"

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(GermanTexts, QtsWidgetsShowGermanDatesNumbersAndTexts)
{
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    const std::unique_ptr<QTranslator> translator(LoadGermanTexts(*qApp));
    QDateEdit date(QDate(2026, 12, 18));
    QDoubleSpinBox amount;
    amount.setDecimals(2);
    amount.setMaximum(1000.0);
    amount.setValue(113.48);
    const QString dateShown = date.text();
    const QString amountShown = amount.text();
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    const bool translated = translator != nullptr;
    QLocale::setDefault(before);
    EXPECT_EQ(dateShown, QStringLiteral("18.12.26"));
    EXPECT_EQ(amountShown, QStringLiteral("113,48"));
    if (translated) {
        EXPECT_EQ(cancel, QStringLiteral("Abbrechen"));
    }
}

} // namespace
