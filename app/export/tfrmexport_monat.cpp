/*
 * Fills a combo box with accounting months from KVR_MONAT, each entry carrying its date as item
 * data, and on confirmation turns the chosen date back into the ID of its row. The constructor
 * builds the controls first and then runs FormCreate, which fills them. btnUebernehmenClick looks
 * the row up again in a transaction of its own, sets the three result fields and ends the dialog
 * with mrOk; the caller reads the getters afterwards.
 */
#include "app/export/tfrmexport_monat.h"

#include "app/start/kvreinstellung.h"
#include "app/start/tdmdaten.h"
#include "framework/buttons/tqorbitbtn.h"
#include "framework/core/qorformatsettings.h"
#include "framework/core/qormodalresult.h"
#include "framework/db/database/qoributils.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/db/settings/tibvaluelist.h"
#include "platform/ibx/tibsql.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

constexpr int MaxMonths = 11;

// "März 2014".
QString MonatText(const QDate &month)
{
    // The name array counts from 0, QDate::month from 1: March, month 3, takes entry 2.
    return FormatSettings().LongMonthNames[month.month() - 1] + QLatin1Char(' ') + QString::number(month.year());
}

} // namespace

TfrmExport_Monat::TfrmExport_Monat(QWidget *owner, TQORIbDb *database)
    : TBasisDialogPnl(owner), FDatabase(database)
{
    setObjectName(QStringLiteral("frmExport_Monat"));
    setWindowTitle(QStringLiteral("Abrechnungsmonat"));

    GroupBox1 = new QGroupBox(QStringLiteral("Monat"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *group = new QVBoxLayout(GroupBox1);
    group->setContentsMargins(0, 0, 0, 0);
    cbAbrMonat = new QComboBox(GroupBox1);
    cbAbrMonat->setObjectName(QStringLiteral("cbAbrMonat"));
    cbAbrMonat->setEditable(false);
    cbAbrMonat->setFixedWidth(205);
    group->addWidget(cbAbrMonat);
    ClientLayout()->addWidget(GroupBox1);
    ClientLayout()->addStretch(1);

    FormCreate();
    resize(213, 84);
}

void TfrmExport_Monat::FormCreate()
{
    RunInShortTransaction(FDatabase, SetReadTransactionParams, [this](TIBSQL &sql) {
        sql.SetSQL(QStringLiteral("select M.abrechmonat from KVR_MONAT M order by M.abrechmonat DESC"));
        // The count is tested before a row is added, so the loop stops with 11 entries in the box
        // even when rows remain.
        for (sql.ExecQuery(); !sql.Eof() && cbAbrMonat->count() < MaxMonths; sql.Next()) {
            const QDate month = sql.Field(0).AsDate();
            cbAbrMonat->addItem(MonatText(month), month);
        }
    });
    // Without an entry the index becomes -1; currentData is then empty, and the date check in
    // btnUebernehmenClick returns.
    btnUebernehmen->setEnabled(cbAbrMonat->count() > 0);
    cbAbrMonat->setCurrentIndex(cbAbrMonat->count() > 0 ? 0 : -1);
}

void TfrmExport_Monat::btnUebernehmenClick()
{
    const QDate month = cbAbrMonat->currentData().toDate();
    if (!month.isValid())
        return;
    // The dialog may stay open while the server goes and comes back: the
    // connection is made anew first, and while the server is away the clerk
    // is told so once and the month stays chosen.
    if (dmDaten && !dmDaten->EnsureConnection())
        return;
    qint64 id = 0;
    RunInShortTransaction(FDatabase, SetReadTransactionParams, [&](TIBSQL &sql) {
        sql.SetSQL(QStringLiteral("select ID from KVR_MONAT where ABRECHMONAT = :ABRECHMONAT"));
        sql.ParamByName(QStringLiteral("ABRECHMONAT")).SetAsDate(month);
        sql.ExecQuery();
        if (!sql.Eof())
            id = sql.Field(0).AsInt64();
    });
    FMonat = month.month();
    FJahr = month.year();
    FMonatID = id;
    // With ID 0 nothing is written: the setting keeps the value it had, while the dialog still
    // ends with mrOk.
    if (id != 0) {
        TIBValueList settings(FDatabase);
        KvrEinstellung::WriteId(settings, KvrEinstellung::ExpMonat, id);
    }
    done(mrOk);
}
