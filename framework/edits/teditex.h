#pragma once
// A line edit with a drop-down button at its right end and an incremental search
// list below it. The button's kind (DropDownTyp) picks its glyph and what it
// does without an OnButtonClick handler: the calendar, the calculator or the
// number pad pop-up, a mail or web address, or nothing. F3 does what the
// button does. With AutoSearch, a pause in typing runs OnSearch and shows its
// hits in a list; Up, Down and Enter pick a hit.
//
// On leaving, CheckInput decides whether the text may stay: a calendar edit
// completes a short date ("5" becomes the 5th of this month) and refuses a
// text that is no date; OnFind may refuse any changed text. A refused text
// keeps the focus in the edit.
//
// Ownership: the button and the search list are children of the edit; the
// text stops before the button. The search list exists only while it is
// shown. Pop-ups are children of the edit and delete themselves on close.

#include <QDate>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QPainter;
class QStyleOptionViewItem;
class TEditButton;
class TListBoxMe;

enum TDropDownTyp : quint8 {
    ddSelf,
    ddKalender,
    ddRechner,
    ddEMail,
    ddWebSite,
    ddTelefon,
    ddZahlen,
    ddOhne,
    ddCustomResource,
    ddCustom
};

class TEditEx : public QLineEdit
{
    Q_OBJECT

public:
    // X, Y: the screen point just below the edit's bottom-left corner.
    using TButtonPressEvent = std::function<void(QObject *Sender, int X, int Y)>;
    // Gefunden arrives false; true accepts the text.
    using TFindTextEvent = std::function<void(QObject *Sender, bool &Gefunden)>;
    // Fill Treffer (one line per hit, columns separated by tabs) and set
    // Anzeigen to show them.
    using TSearchEvent = std::function<void(QObject *Sender, bool &Anzeigen, QStringList &Treffer)>;
    using TSelectLBEvent = std::function<void(QObject *Sender, const QStringList &Liste, int Index)>;
    using THintEvent = std::function<void(QObject *Sender, QString &AHint)>;

    explicit TEditEx(QWidget *parent = nullptr);
    ~TEditEx() override;

    // The drop-down button; nullptr once something else deleted it.
    TEditButton *EditButton() const;
    int ButtonSpacing() const { return FButtonSpacing; }
    void SetButtonSpacing(int value);
    TDropDownTyp DropDownTyp() const { return FDropDownTyp; }
    void SetDropDownTyp(TDropDownTyp value);
    QString DropDownCustomResource() const { return FDropDownCustomResource; }
    void SetDropDownCustomResource(const QString &value);

    bool AutoSearch() const { return FAutoSearch; }
    void SetAutoSearch(bool value) { FAutoSearch = value; }
    // 0: as wide as the edit or the widest hit.
    int SearchWidth() const { return FSearchWidth; }
    void SetSearchWidth(int value) { FSearchWidth = value; }
    int SearchItems() const { return FSearchItems; }
    void SetSearchItems(int value) { FSearchItems = value; }
    int SearchTabWidth() const { return FSearchTabWidth; }
    void SetSearchTabWidth(int value) { FSearchTabWidth = value; }
    // The tab-separated column of a hit that goes into the edit.
    int SearchFieldIndex() const { return FSearchFieldIndex; }
    void SetSearchFieldIndex(int value) { FSearchFieldIndex = value; }
    // Pause after the last change before the search runs (500 ms).
    int SearchInterval() const;
    void SetSearchInterval(int milliseconds);

    TButtonPressEvent OnButtonClick;
    TFindTextEvent OnFind;
    THintEvent OnHint;
    TSelectLBEvent OnListeSelect;
    TSearchEvent OnSearch;
    // Paints the lines of the search list in its place.
    std::function<void(QPainter *, const QStyleOptionViewItem &, int Index)> OnDrawItem;

    // What the button and F3 do.
    virtual void DoButtonClick();
    QPoint GetButtonClickPoint() const;
    // The exit check; true keeps the text.
    virtual bool CheckInput();
    // The text the edit had when the focus came to it from another control of
    // its window (after a passed check: the checked text).
    QString EntryText() const { return FEntryText; }

    void DoSearch();
    // Takes the selected hit of the search list, then closes it.
    virtual void SelectFromList();
    virtual void CloseSearchList();
    // The open search list, or nullptr.
    TListBoxMe *SearchList() const;

    // The mail and web addresses the button opens: only "mailto:" with an
    // address, and "http"/"https" with a host; anything else gives an empty
    // QUrl and nothing is opened.
    static QUrl MailToUrl(const QString &text);
    static QUrl WebSiteUrl(const QString &text);

protected:
    // DoButtonClick from Qt's key and click handlers: a failure is told and
    // ends here, since Qt's event and signal delivery is not built to be
    // unwound (it would keep its guards of the edit for ever).
    void ClickButton();

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // The date letters and the date characters of a calendar edit; true when
    // the key was taken or dropped.
    bool FilterCalendarKey(QKeyEvent *event);
    // Writes a date entered by letter; the data-aware edit writes its field.
    virtual void EnterDateByLetter(const QDate &date);
    // Puts the column of a picked hit into the edit.
    virtual void TakeOverText(const QString &text);
    // The button's action without an OnButtonClick handler.
    void RunBuiltInAction();
    void StartSearchTimer();
    void StopSearchTimer();
    // Up and Down while the search list is open.
    void MoveListSelection(int key);
    void CloseHint();

    bool FKeyConsumed = false;
    QString FLastSearch;

private:
    void TextChanged();
    void ShowSearchList(const QStringList &hits);
    void LayoutButton();
    void UpdateGlyph();

    QPointer<TEditButton> FButton;
    QPointer<TListBoxMe> FSearchList;
    int FSearchInterval;
    // The pending pause of the automatic search, on the program's clock.
    std::unique_ptr<QObject> FSearchTicks;
    bool FHintShown = false;
    int FButtonSpacing = 0;
    TDropDownTyp FDropDownTyp = ddSelf;
    QString FDropDownCustomResource;
    bool FAutoSearch = false;
    int FSearchWidth = 0;
    int FSearchItems = 10;
    int FSearchTabWidth = 0;
    int FSearchFieldIndex = 0;
    QString FEntryText;
    // Set while the focus is taken back after a refused text.
    bool FKeepEntryText = false;
    // The focus went with the window's activation or to a pop-up, so that it
    // may come back by code rather than by the activation.
    bool FLeftWithWindow = false;
};
