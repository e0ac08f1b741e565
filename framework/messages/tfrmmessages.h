#pragma once
// The window that shows a message list: each message with the icon of its
// kind, under a heading and over a footer of the caller's, with copying to
// the clipboard ("Kopieren", Ctrl+C). ShowMessages just shows the list with
// "Schließen"; AskMessages asks a yes/no question about it and cannot be
// closed without an answer (Esc answers "Nein"). When it is shown, its
// buttons get access letters of their own (GiveAccessLetters), also those the
// caller renamed.
//
// A list of exactly one message is shown in the plain message box of its kind
// instead, unless AlwaysShowList is set or the window has custom buttons.
//
// The window is created by the caller, used for one ShowMessages or
// AskMessages and destroyed by the caller. The list stays the caller's and
// keeps its items; its OnChange is the window's while it is shown and the
// caller's again afterwards.

#include "framework/messages/tmessageitem.h"
#include "framework/messages/tmessagelist.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTableWidget;
class TQORBitBtn;
class TQorResImgList;

// The kind names of copied and printed lists: warning, error, information,
// confirmation, custom.
inline const std::array<QString, 5> MessageKindNames = {
    QStringLiteral("Warnung"), QStringLiteral("Fehler"), QStringLiteral("Information"), QStringLiteral("Frage"),
    QString()};

class TfrmMessages : public QDialog
{
    Q_OBJECT

public:
    // Sender is the custom button, Index its entry in CustomButtonList.
    using TCustomButtonClick = std::function<void(QObject *Sender, int Index)>;

    explicit TfrmMessages(QWidget *parent = nullptr);

    // The texts are kept trimmed; an empty one hides its label.
    void SetHeader(const QString &Text);
    QString GetHeader() const { return FHeader; }
    void SetFooter(const QString &Text);
    QString GetFooter() const { return FFooter; }

    // A null List shows an empty list (one empty row).
    void ShowMessages(TMessageList *List);
    // True when the answer is "Ja" (modal result mrYes).
    bool AskMessages(TMessageList *List);

    // The text that is copied and printed: the header, every message as its
    // kind name (with " (Nr. n)" for a numbered error) and its text as given,
    // and the footer, lines ended by "\r\n".
    QString GetMessagesText() const;

    bool AlwaysShowList() const { return FAlwaysShowList; }
    void SetAlwaysShowList(bool Value) { FAlwaysShowList = Value; }
    // The system's standard message icons in place of the program's glyphs.
    bool UseSystemIcons() const { return FUseSystemIcons; }
    void SetUseSystemIcons(bool Value) { FUseSystemIcons = Value; }
    // Fit the height of the window to the messages (at most 80 % of the screen).
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value) { FAutoHeight = Value; }

    // Buttons added left in the button panel when the window is first shown:
    // each entry a caption, or a caption, "=" and a glyph resource name. They
    // do not close the window; a click calls OnCustomButtonClick.
    QStringList &CustomButtonList() { return FCustomButtonList; }
    TCustomButtonClick OnCustomButtonClick;
    // The buttons made for CustomButtonList, in its order (empty before the first show).
    const QList<TQORBitBtn *> &CustomButtons() const { return FCustomButtons; }

    // The list shown at the moment; null outside ShowMessages and AskMessages.
    TMessageList *List() const { return FList; }

    // 16 x 16; a null pixmap for the custom kind.
    virtual QPixmap GetKindIcon(TMsgDlgType Kind) const;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Places Button in the button panel after the left-aligned ones.
    void AddLeftButton(QPushButton *Button);

    virtual void FormShow();
    void miCopyClick();

private:
    int Execute(TMessageList *List, bool Ask);
    bool ShowSingleMessage(const TMessageList &List, bool Ask, bool &Answer) const;
    void SetLabelText(QLabel *Label, QString &Stored, const QString &Text);
    void UpdateRowCount();
    void UpdateRowHeights();
    void FitTextColumn();
    void FitHeight();
    int GridWidth() const;
    int TextHeight(const QString &Text, int Width) const;

    QLabel *FlblHeader;
    QTableWidget *FGrid;
    QLabel *FlblFooter;
    QFrame *FpnlSeperatorLine;
    QFrame *FpnlBtns;
    QHBoxLayout *FButtonLayout;
    TQORBitBtn *FbtnJa;
    TQORBitBtn *FbtnNein;
    TQORBitBtn *FbtnClose;
    QMenu *FPopupMenu;
    QAction *FmiCopy;
    TQorResImgList *FImages;

    QString FHeader;
    QString FFooter;
    TMessageList *FList = nullptr;
    bool FAsking = false;
    bool FAlwaysShowList = false;
    bool FUseSystemIcons = false;
    bool FAutoHeight = true;
    QStringList FCustomButtonList;
    QList<TQORBitBtn *> FCustomButtons;
    int FLeftButtons = 0;
};
