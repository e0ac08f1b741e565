#pragma once
// A small progress window for long operations that run on the user-interface
// thread: a caption, labelled bars ("items"), an optional information text, an
// optional "Abbrechen" button and an optional footer. The operation updates
// the items, polls Cancelled between its steps and calls Hide at the end.
// Text and position updates let the application process its pending events,
// so the window stays painted.
//
// While it is shown the window is application-modal: input reaches only the
// window itself, so nothing else can be started or closed in the middle of an
// operation. It has no close box; Esc presses "Abbrechen".
//
// The window is built at the first Show from the settings of that moment;
// later changes of the item count, Info, Footer, ShowCancel or Width do not
// change it (new items have no bar). All item operations take the item's
// index first, 0 being the first bar; an index out of range raises
// Exception. User-interface thread only.

#include "framework/messages/tqorprogressstatusitem.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QWidget;

class TQORProgressStatus : public QObject
{
    Q_OBJECT

public:
    explicit TQORProgressStatus(QObject *owner = nullptr);
    ~TQORProgressStatus() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    QString Info() const { return FInfo; }
    void SetInfo(const QString &value) { FInfo = value; }
    QString Footer() const { return FFooter; }
    void SetFooter(const QString &value) { FFooter = value; }
    bool ShowCancel() const { return FShowCancel; }
    void SetShowCancel(bool value) { FShowCancel = value; }
    // Width in pixels of the labels and bars.
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }

    // "Abbrechen" was pressed since the last Show.
    bool Cancelled() const { return FCancelled; }
    // Called when "Abbrechen" is pressed, with this component.
    std::function<void(QObject *sender)> OnCancel;

    // Adds items or removes them from the end until Count exist.
    void SetCount(int count);
    int GetCount() const { return int(FItems.size()); }
    TQORProgressStatusItem &GetItem(int index) const;
    int GetMax(int index) const;

    // Apply to the item, then process pending events when the window exists.
    void SetText(int index, const QString &text);
    void SetDefaultText(int index, const QString &text);
    void SetPosition(int index, int position);
    // Apply to the item only.
    void SetMax(int index, int max);
    void SetState(int index, quint8 state);
    void SetStyle(int index, quint8 style);
    void SetEllipsis(int index, quint8 ellipsis);
    // Position + 1, then processes pending events.
    void StepIt(int index);
    // Resets every item from FromIndex to the end.
    void ResetItems(int fromIndex);

    // Builds the window when needed, clears Cancelled, enables "Abbrechen"
    // and shows the window.
    void Show();
    // Hides the window; it is kept for the next Show.
    void Hide();

    // The window once built, else nullptr.
    QWidget *Form() const { return FForm.get(); }

    // Presses "Abbrechen": disables it, sets Cancelled and calls OnCancel.
    void CancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    void ProcessMessages() const;

    QString FCaption;
    QString FInfo;
    QString FFooter;
    bool FShowCancel = true;
    int FWidth = 350;
    bool FCancelled = false;
    std::vector<std::unique_ptr<TQORProgressStatusItem>> FItems;
    std::unique_ptr<QWidget> FForm;
    QPushButton *FCancelButton = nullptr;
};
