#pragma once
// The small progress form of a structure refresh: why the database is
// rebuilt, its three steps (backup, test, restore) with their durations, the
// total duration and a bar. The refresh drives it through SetStep and
// ShowFailed; its timer updates the durations once a second.

#include <QDateTime>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;
class TQORIbDb;
class TqorResImage;

class TFormDBRefresh : public QWidget
{
    Q_OBJECT
public:
    explicit TFormDBRefresh(QWidget *owner = nullptr);

    // The database reported on; not owned, may be null.
    TQORIbDb *Database() const { return FDatabase; }
    void SetDatabase(TQORIbDb *database) { FDatabase = database; }

    // 0 none or done, 1 backup, 2 test, 3 restore.
    int Step() const { return FStep; }
    void SetStep(int step);
    // Stops the clock and shows a red bar at half its length.
    void ShowFailed();
    // The step's picture turns into the tick.
    void MarkStepDone(int step);
    // "m:ss", or "h:mm:ss" from one hour on, of the whole seconds from Start
    // to Now.
    static QString FormatElapsed(const QDateTime &now, const QDateTime &start);

    void FormCreate();
    void FormShow();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *NewLabel(const QString &name, const QRect &bounds, Qt::Alignment alignment);
    QLabel *TimeLabel(int step) const;

    TQORIbDb *FDatabase = nullptr;
    int FStep = 0;
    QDateTime FStepStart;
    QDateTime FRefreshStart;

    QLabel *lblInfo = nullptr;
    TqorResImage *imgDBBackup = nullptr;
    TqorResImage *imgDBTest = nullptr;
    TqorResImage *imgDBRestore = nullptr;
    QLabel *lblDBBackup = nullptr;
    QLabel *lblDBTest = nullptr;
    QLabel *lblDBRestore = nullptr;
    QLabel *lblDBBackupTime = nullptr;
    QLabel *lblDBTestTime = nullptr;
    QLabel *lblDBRestoreTime = nullptr;
    QLabel *lblDBRefresh = nullptr;
    QLabel *lblDBRefreshTime = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QTimer *Timer1 = nullptr;
};
