#pragma once
// The short-message service: notification windows with a caption, a text and
// an image from the program's resources, coloured by the message's kind.
// While it lives it is published in ShortMessage (framework/notify/qorshortmessagetlb.h).
//
// Images are added to ResImgList by resource name as messages ask for them,
// each name once; a name that cannot be loaded gives a message without image.
// The pin and close settings of a message stay in force for the messages after it.

#include "framework/notify/iqorshortmessage.h"

#include <QObject>

class QColor;
class QPainter;
class QRect;
class TQorResImgList;

class TdmQORShortMessage : public QObject, public IQORShortMessage
{
    Q_OBJECT

public:
    explicit TdmQORShortMessage(QObject *parent = nullptr);
    ~TdmQORShortMessage() override;

    void SetFontSize(int Value) override;
    int FontSize() const override;
    void SetFontName(const QString &Value) override;
    QString FontName() const override;
    void SetActive(bool Value) override { FActive = Value; }
    bool Active() const override { return FActive; }
    void SetImageSize(int Value) override;
    int ImageSize() const override;
    void SetWindowMaxCount(int Value) override;
    int WindowMaxCount() const override;
    void SetOnButtonClick(const TAlertWindowManager::TButtonClick &Value) override;
    TAlertWindowManager::TButtonClick OnButtonClick() const override;

    TAlertWindow *Show(std::unique_ptr<TQORShortMessage> Msg, bool Force) override;
    TAlertWindow *ShowText(const QString &Caption, const QString &Text, const QString &ImageName, quint8 Kind,
                           bool Force) override;
    void CloseAll() override;

    TAlertWindowManager *AlertWindowManager() const { return FAlertWindowManager; }
    TQorResImgList *ResImgList() const { return FResImgList; }

    // The fill and frame colours of kinds 1 to 4; false for any other kind.
    static bool KindColours(int Kind, QColor &Fill, QColor &Frame);

private:
    int ImageIndex(const QString &ImageName);
    bool AlertWindowManagerCustomDrawBackground(TAlertWindow *Window, QPainter &Painter, const QRect &Rect) const;

    TAlertWindowManager *FAlertWindowManager;
    TQorResImgList *FResImgList;
    bool FActive = false;
};

// The service of the program, made by CreateShortMessageModule (once, after
// the application object exists) and ended by FreeShortMessageModule; null
// outside that time.
extern TdmQORShortMessage *dmQORShortMessage;
void CreateShortMessageModule();
void FreeShortMessageModule();
