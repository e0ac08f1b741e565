#pragma once
// The process-wide short-message service (see ShortMessage in
// framework/notify/qorshortmessagetlb.h). It is never freed through this interface;
// its owner ends it.

#include "framework/notify/talertwindow.h"
#include "framework/notify/talertwindowmanager.h"
#include "framework/notify/tqorshortmessage.h"

#include <QString>

#include <memory>

class IQORShortMessage
{
public:
    // Point size of the caption and text fonts; reads the caption font's size.
    virtual void SetFontSize(int Value) = 0;
    virtual int FontSize() const = 0;
    // Family of the same fonts; reads the caption font's.
    virtual void SetFontName(const QString &Value) = 0;
    virtual QString FontName() const = 0;
    // Messages are shown only while active, unless forced.
    virtual void SetActive(bool Value) = 0;
    virtual bool Active() const = 0;
    // Width and height of the images; reads the height.
    virtual void SetImageSize(int Value) = 0;
    virtual int ImageSize() const = 0;
    // Most windows shown at once; 0 = no limit.
    virtual void SetWindowMaxCount(int Value) = 0;
    virtual int WindowMaxCount() const = 0;
    virtual void SetOnButtonClick(const TAlertWindowManager::TButtonClick &Value) = 0;
    virtual TAlertWindowManager::TButtonClick OnButtonClick() const = 0;

    // Shows Msg when Force is set or the service is active, and frees it in
    // any case. Answers the new window, or null when nothing was shown; the
    // window deletes itself after it closed, so hold it in a QPointer.
    virtual TAlertWindow *Show(std::unique_ptr<TQORShortMessage> Msg, bool Force) = 0;
    // Show of a message with these fields and the defaults otherwise.
    virtual TAlertWindow *ShowText(const QString &Caption, const QString &Text, const QString &ImageName,
                                   quint8 Kind, bool Force) = 0;
    virtual void CloseAll() = 0;

protected:
    virtual ~IQORShortMessage() = default;
};
