/*
 * Turns short messages into notification windows, using an alert window manager and an image list
 * that it owns. Show checks the active flag, resolves the image name to a list index, writes the
 * message's layout into the manager's settings and lets the manager build the window. Kind and
 * display time are then set on the window itself. When a window paints, the manager calls back
 * here and the kind stored as its Tag selects the colours. The constructor publishes the object in
 * ShortMessage and the destructor withdraws it.
 */
#include "framework/notify/tdmqorshortmessage.h"

#include "framework/notify/qorshortmessagetlb.h"
#include "framework/notify/talertwindowmanager.h"
#include "framework/images/tqorresimglist.h"
#include "platform/vcl/exception.h"

#include <QPainter>

#include <iterator>

TdmQORShortMessage *dmQORShortMessage = nullptr;

namespace {

QFont TahomaFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

TdmQORShortMessage::TdmQORShortMessage(QObject *parent)
    : QObject(parent), FAlertWindowManager(new TAlertWindowManager(this)), FResImgList(new TQorResImgList(24, 24, this))
{
    setObjectName(QStringLiteral("dmQORShortMessage"));
    FAlertWindowManager->setObjectName(QStringLiteral("AlertWindowManager"));
    FResImgList->setObjectName(QStringLiteral("ResImgList"));
    FAlertWindowManager->AlphaBlendValue = 220;
    FAlertWindowManager->DisplayTime = 20000;
    FAlertWindowManager->CaptionButtons = TAlertWindowManager::cbPin | TAlertWindowManager::cbClose;
    FAlertWindowManager->CaptionFont = TahomaFont(13, true);
    FAlertWindowManager->TextFont = TahomaFont(11, false);
    FAlertWindowManager->MinWidth = 250;
    FAlertWindowManager->AutoHeight = true;
    FAlertWindowManager->Images = FResImgList;
    FAlertWindowManager->OnCustomDrawBackground = [this](TAlertWindow *window, QPainter &painter, const QRect &rect) {
        return AlertWindowManagerCustomDrawBackground(window, painter, rect);
    };
    // Messages show from the start, until SetActive(false).
    FActive = true;
    ShortMessage = this;
}

TdmQORShortMessage::~TdmQORShortMessage()
{
    // The manager is a child and closes its windows after this body.
    FAlertWindowManager->OnCustomDrawBackground = nullptr;
    // Withdraws only its own entry; a service published later stays in place.
    if (ShortMessage == this)
        ShortMessage = nullptr;
}

void TdmQORShortMessage::SetFontSize(int Value)
{
    FAlertWindowManager->CaptionFont.setPointSize(Value);
    FAlertWindowManager->TextFont.setPointSize(Value);
}

int TdmQORShortMessage::FontSize() const
{
    // QFont answers -1 here while the size is set in pixels, as the constructor does, so a point
    // size is known only after SetFontSize.
    return FAlertWindowManager->CaptionFont.pointSize();
}

void TdmQORShortMessage::SetFontName(const QString &Value)
{
    FAlertWindowManager->CaptionFont.setFamily(Value);
    FAlertWindowManager->TextFont.setFamily(Value);
}

QString TdmQORShortMessage::FontName() const
{
    return FAlertWindowManager->CaptionFont.family();
}

void TdmQORShortMessage::SetImageSize(int Value)
{
    FResImgList->SetSize(Value, Value);
}

int TdmQORShortMessage::ImageSize() const
{
    return FResImgList->Height();
}

void TdmQORShortMessage::SetWindowMaxCount(int Value)
{
    FAlertWindowManager->WindowMaxCount = Value;
}

int TdmQORShortMessage::WindowMaxCount() const
{
    return FAlertWindowManager->WindowMaxCount;
}

void TdmQORShortMessage::SetOnButtonClick(const TAlertWindowManager::TButtonClick &Value)
{
    FAlertWindowManager->OnButtonClick = Value;
}

TAlertWindowManager::TButtonClick TdmQORShortMessage::OnButtonClick() const
{
    return FAlertWindowManager->OnButtonClick;
}

TAlertWindow *TdmQORShortMessage::Show(std::unique_ptr<TQORShortMessage> Msg, bool Force)
{
    if (!Msg || !(Force || FActive))
        return nullptr;
    const int image = ImageIndex(Msg->ImageName);
    TAlertWindowManager &manager = *FAlertWindowManager;
    // These settings must be in place before manager.Show, because the window's constructor reads
    // them and fixes its size. A Height of 0 switches to automatic height and the 100 goes unused;
    // a Height of 60 is taken as it is.
    manager.MinWidth = Msg->Width;
    manager.AutoHeight = Msg->Height <= 0;
    manager.Height = Msg->Height <= 0 ? 100 : Msg->Height;
    manager.CaptionButtons.setFlag(TAlertWindowManager::cbPin, Msg->ShowPin);
    manager.CaptionButtons.setFlag(TAlertWindowManager::cbClose, Msg->ShowClose);
    TAlertWindow *window = manager.Show(Msg->Caption, Msg->Text, image);
    window->SetTag(Msg->Kind);
    // Seconds become milliseconds: 20 gives 20000, replacing the value the window took from the
    // manager.
    window->SetDisplayTime(Msg->DisplayTime * 1000);
    return window;
}

TAlertWindow *TdmQORShortMessage::ShowText(const QString &Caption, const QString &Text, const QString &ImageName,
                                           quint8 Kind, bool Force)
{
    auto msg = std::make_unique<TQORShortMessage>();
    msg->Caption = Caption;
    msg->Text = Text;
    msg->ImageName = ImageName;
    msg->Kind = Kind;
    return Show(std::move(msg), Force);
}

void TdmQORShortMessage::CloseAll()
{
    // Windows() answers a copy, which the loop needs: each close changes the manager's own list
    // and may pop up a waiting window, which is in the copy too and gets its turn. Closed windows
    // are deleted later, so the pointers hold during the loop.
    for (TAlertWindow *window : FAlertWindowManager->Windows())
        window->close();
}

int TdmQORShortMessage::ImageIndex(const QString &ImageName)
{
    if (ImageName.isEmpty())
        return -1;
    TQorResList &resources = FResImgList->ResourceList();
    for (int item = 0; item < resources.Count(); ++item) {
        // Names match regardless of case, so "Info" and "INFO" share one entry and one image.
        if (resources.GetItem(item).GetResourceName().compare(ImageName, Qt::CaseInsensitive) == 0)
            return resources.GetImageIndex(item);
    }
    // Tells whether a failed load had already added its entry. With 3 entries before and 4 after
    // the failure, the last one is removed; with 3 still there, nothing is.
    const int before = resources.Count();
    try {
        return resources.GetImageIndex(resources.AddResource(ImageName));
    } catch (const Exception &) {
        // A picture that cannot be loaded leaves the message without image,
        // and its entry must not stay behind to shift the images after it.
        if (resources.Count() > before)
            resources.Delete(resources.Count() - 1);
        return -1;
    }
}

bool TdmQORShortMessage::KindColours(int Kind, QColor &Fill, QColor &Frame)
{
    // Row order is the kind's number less one: kind 3 reads row 2, the yellow pair. The range
    // check uses the table's size, so a new row admits the next kind by itself.
    static const struct
    {
        QColor fill, frame;
    } colours[] = {
        {QColor(160, 191, 245), QColor(0, 0, 128)},
        {QColor(214, 250, 169), QColor(141, 196, 124)},
        {QColor(255, 233, 140), QColor(241, 215, 0)},
        {QColor(255, 177, 155), QColor(254, 125, 107)},
    };
    // Fill and Frame stay untouched when the answer is false.
    if (Kind < 1 || Kind > int(std::size(colours)))
        return false;
    Fill = colours[Kind - 1].fill;
    Frame = colours[Kind - 1].frame;
    return true;
}

bool TdmQORShortMessage::AlertWindowManagerCustomDrawBackground(TAlertWindow *Window, QPainter &Painter,
                                                                const QRect &Rect) const
{
    // Kinds without colours of their own, above 4 too, keep the standard look.
    QColor fill;
    QColor frame;
    if (!KindColours(Window->Tag(), fill, frame))
        return false;
    // The fill stays one pixel inside the edge, which the frame then covers.
    Painter.fillRect(Rect.adjusted(1, 1, -1, -1), fill);
    Painter.setPen(frame);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
    return true;
}

void CreateShortMessageModule()
{
    // A second call keeps the existing service.
    if (!dmQORShortMessage)
        dmQORShortMessage = new TdmQORShortMessage;
}

void FreeShortMessageModule()
{
    // Harmless without a service, and the cleared pointer lets CreateShortMessageModule make a new
    // one.
    delete dmQORShortMessage;
    dmQORShortMessage = nullptr;
    ShortMessage = nullptr;
}
