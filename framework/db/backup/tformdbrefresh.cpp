/*
 * Builds the progress window of a structure refresh and keeps its labels, ticks, clocks and bar in
 * line with the current step. The constructor lays out the widgets at fixed positions and lets
 * FormCreate fill in the texts; showing the window centres it and runs FormShow, which explains
 * the refresh from the database's data. SetDatabase therefore has to come before the window is
 * shown. From then on SetStep moves FStep forward and sets the two start times, from which
 * Timer1Timer computes the durations it displays.
 */
#include "framework/db/backup/tformdbrefresh.h"

#include "framework/db/database/tqoribdatabaseinfo.h"
#include "framework/db/database/tqoribdb.h"
#include "framework/core/qorformatsettings.h"
#include "framework/images/tqorresimage.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

QFont FormFont()
{
    // A size in pixels keeps the text in proportion to the fixed pixel geometry of the form,
    // whatever the screen's point scaling.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    return font;
}

} // namespace

TFormDBRefresh::TFormDBRefresh(QWidget *owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormDBRefresh"));
    setFixedSize(444, 301);
    setFont(FormFont());

    lblInfo = NewLabel(QStringLiteral("lblInfo"), QRect(8, 8, 428, 122), Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setWordWrap(true);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 130, 444, 135);
    // Both helpers place their widget relative to the panel. The three step rows start at 16, 46
    // and 76, so picture, text and time of one step must share the same top.
    const auto image = [&](const QString &name, int top) {
        auto *img = new TqorResImage(panel);
        img->setObjectName(name);
        img->setGeometry(16, top, 24, 24);
        img->setAlignment(Qt::AlignCenter);
        img->setAttribute(Qt::WA_TranslucentBackground);
        return img;
    };
    const auto label = [&](const QString &name, int left, int top, int width, Qt::Alignment alignment) {
        auto *lbl = new QLabel(panel);
        lbl->setObjectName(name);
        lbl->setGeometry(left, top, width, 24);
        lbl->setAlignment(alignment | Qt::AlignVCenter);
        return lbl;
    };
    imgDBBackup = image(QStringLiteral("imgDBBackup"), 16);
    imgDBTest = image(QStringLiteral("imgDBTest"), 46);
    imgDBRestore = image(QStringLiteral("imgDBRestore"), 76);
    lblDBBackup = label(QStringLiteral("lblDBBackup"), 48, 16, 280, Qt::AlignLeft);
    lblDBTest = label(QStringLiteral("lblDBTest"), 48, 46, 280, Qt::AlignLeft);
    lblDBRestore = label(QStringLiteral("lblDBRestore"), 48, 76, 280, Qt::AlignLeft);
    lblDBBackupTime = label(QStringLiteral("lblDBBackupTime"), 336, 16, 92, Qt::AlignRight);
    lblDBTestTime = label(QStringLiteral("lblDBTestTime"), 336, 46, 92, Qt::AlignRight);
    lblDBRestoreTime = label(QStringLiteral("lblDBRestoreTime"), 336, 76, 92, Qt::AlignRight);
    // The step texts stay greyed out until SetStep reaches their step.
    for (QLabel *step : {lblDBBackup, lblDBTest, lblDBRestore})
        step->setEnabled(false);
    auto *line = new QFrame(panel);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(16, 104, 412, 2);
    lblDBRefresh = label(QStringLiteral("lblDBRefresh"), 48, 108, 280, Qt::AlignLeft);
    lblDBRefreshTime = label(QStringLiteral("lblDBRefreshTime"), 336, 108, 92, Qt::AlignRight);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(8, 273, 428, 20);
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFormDBRefresh::Timer1Timer);

    FormCreate();
}

QLabel *TFormDBRefresh::NewLabel(const QString &name, const QRect &bounds, Qt::Alignment alignment)
{
    auto *lbl = new QLabel(this);
    lbl->setObjectName(name);
    lbl->setGeometry(bounds);
    lbl->setAlignment(alignment);
    return lbl;
}

void TFormDBRefresh::FormCreate()
{
    setWindowTitle(QStringLiteral("Aktualisierung der Datenbankstruktur"));
    lblDBBackup->setText(QStringLiteral("Datenbank sichern"));
    lblDBTest->setText(QStringLiteral("Sicherung überprüfen"));
    lblDBRestore->setText(QStringLiteral("Datenbank rücksichern"));
    lblDBRefresh->setText(QStringLiteral("Gesamtdauer"));
    for (QLabel *time : {lblDBBackupTime, lblDBTestTime, lblDBRestoreTime, lblDBRefreshTime})
        time->clear();
    FStep = 0;
}

void TFormDBRefresh::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TFormDBRefresh::FormShow()
{
    // Without a connected database there is nothing to ask for creation date or version, so the
    // text stays empty.
    if (!FDatabase || !FDatabase->Connected()) {
        lblInfo->clear();
        return;
    }
    TqorIBDatabaseInfo *info = FDatabase->GetDatabaseInfo();
    QString created;
    QDateTime creation;
    // The date is optional: when it cannot be read, created stays empty and the sentence simply
    // runs on without it.
    if (info->GetCreationDate(creation))
        created = QStringLiteral(" am %1").arg(
            creation.toString(FormatSettings().ShortDateFormat + QStringLiteral(" hh:mm:ss")));
    // All four values go into a single arg call, which replaces the placeholders in one pass, so a
    // percent sign with a digit in the database name is not taken for a placeholder.
    const QString text =
        QStringLiteral("Die Datenbank %1 wurde%2 mit %3 erzeugt, die aktuelle Serverversion ist %4.\r\r"
                       "Aus diesem Grund muss die Datenbankstruktur angepasst werden.")
            .arg(FDatabase->DatabaseName(), created, QLatin1String(ServerTypes[info->GetServerTypeByODS()].Name),
                 QLatin1String(ServerTypes[GetServerTypeByName(FDatabase->GetServerVersion())].Name));
    // The label breaks lines at "\n" only.
    lblInfo->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// Steps are meant to run 1, 2, 3 and then 0. Step 1 has to come first, as only it starts the timer
// and sets the start of the total time. FStep keeps the old step until the last line, because the
// branches need it to tick off the step just left.
void TFormDBRefresh::SetStep(int step)
{
    // A repeated call for the current step must not restart that step's clock.
    if (step == FStep)
        return;
    FStepStart = QDateTime::currentDateTime();
    if (step == 1 && FStep < 1) {
        // An empty range turns the bar into a busy indicator, as the length of the work is not
        // known.
        ProgressBar->setRange(0, 0);
        FRefreshStart = FStepStart;
        lblDBBackup->setEnabled(true);
        Timer1->start();
    } else if (step == 2 && FStep < 2) {
        MarkStepDone(FStep);
        lblDBTest->setEnabled(true);
    } else if (step == 3 && FStep < 3) {
        MarkStepDone(FStep);
        lblDBRestore->setEnabled(true);
    } else if (step == 0) {
        // With the timer stopped, the time labels keep the durations of the last tick.
        Timer1->stop();
        MarkStepDone(FStep);
        ProgressBar->setRange(0, 100);
        ProgressBar->setValue(0);
    }
    FStep = step;
}

void TFormDBRefresh::MarkStepDone(int step)
{
    TqorResImage *images[] = {imgDBBackup, imgDBTest, imgDBRestore};
    // Step 0 has no picture, so leaving the idle state ticks nothing; the check also guards the
    // array index.
    if (step >= 1 && step <= 3)
        images[step - 1]->SetPictureResourceName(QStringLiteral("BTNUEBERNEHMEN"));
}

void TFormDBRefresh::ShowFailed()
{
    Timer1->stop();
    // The busy range has a maximum of 0, so the range must be restored before half of it is taken;
    // the bar then stands at 50.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(ProgressBar->maximum() / 2);
    QPalette palette = ProgressBar->palette();
    palette.setColor(QPalette::Highlight, Qt::red);
    ProgressBar->setPalette(palette);
}

QLabel *TFormDBRefresh::TimeLabel(int step) const
{
    switch (step) {
    case 1: return lblDBBackupTime;
    case 2: return lblDBTestTime;
    case 3: return lblDBRestoreTime;
    default: return nullptr;
    }
}

void TFormDBRefresh::Timer1Timer()
{
    const QDateTime now = QDateTime::currentDateTime();
    // In step 0 there is no label for a single step, and only the total is updated.
    if (QLabel *time = TimeLabel(FStep))
        time->setText(FormatElapsed(now, FStepStart));
    lblDBRefreshTime->setText(FormatElapsed(now, FRefreshStart));
}

QString TFormDBRefresh::FormatElapsed(const QDateTime &now, const QDateTime &start)
{
    // The absolute value keeps the display free of minus signs if the system clock is set back
    // meanwhile. For 3725 seconds the parts are 1, 62 % 60 = 2 and 5, shown as "1:02:05"; 65
    // seconds give "1:05".
    const qint64 s = qAbs(start.secsTo(now));
    const qint64 hours = s / 3600;
    const qint64 minutes = (s / 60) % 60;
    const qint64 seconds = s % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}
