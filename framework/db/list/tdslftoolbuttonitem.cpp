/*
 * Describes an extra tool button of a list frame and keeps a QAction on the frame's tool bar in
 * line with that description. Property changes go through Changed, which calls OnChange at once
 * or, between BeginUpdate and EndUpdate, once at the end. ApplyToButton creates the action when
 * needed, places it beside a standard button and copies texts, image, check state and menus to it.
 * A click comes back through Clicked, which settles the check state before it runs the attached
 * handlers.
 */
#include "framework/db/list/tdslftoolbuttonitem.h"

#include "framework/db/list/tdslistframe.h"
#include "framework/images/tqorresimglist.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

TDSLFToolButtonItem::TDSLFToolButtonItem()
{
    // A change of position counts as a change of the item, so it joins the same update bracket.
    FPosition.OnChange = [this] { Changed(); };
}

TDSLFToolButtonItem::~TDSLFToolButtonItem()
{
    FreeButton();
}

void TDSLFToolButtonItem::SetAction(QAction *value)
{
    if (FAction == value)
        return;
    FAction = value;
    Changed();
}

void TDSLFToolButtonItem::SetDropdownMenu(QMenu *value)
{
    if (FDropdownMenu == value)
        return;
    FDropdownMenu = value;
    Changed();
}

void TDSLFToolButtonItem::SetMenuItem(QAction *value)
{
    if (FMenuItem == value)
        return;
    FMenuItem = value;
    Changed();
}

void TDSLFToolButtonItem::SetPopupMenu(QMenu *value)
{
    if (FPopupMenu == value)
        return;
    FPopupMenu = value;
    Changed();
}

void TDSLFToolButtonItem::SetEnabled(bool value)
{
    // Goes straight to the existing button and does not call Changed; a button made later gets the
    // value in ApplyToButton.
    FEnabled = value;
    if (FButton)
        FButton->setEnabled(value);
}

void TDSLFToolButtonItem::SetGlyphResourceName(const QString &value)
{
    // The other button types take their glyph from the type, so a name set from outside is ignored
    // for them.
    if (FButtonType != btnCustom)
        return;
    Set(FGlyphResourceName, value);
}

void TDSLFToolButtonItem::SetButtonType(TButtonType value)
{
    if (value == FButtonType)
        return;
    BeginUpdate();
    FButtonType = value;
    // Changing to btnCustom keeps the last glyph name, so the button holds its picture until
    // another name is set.
    if (value != btnCustom)
        FGlyphResourceName = GetGlyphResourceName(ButtonTypeGlyph(value));
    Changed();
    EndUpdate();
}

void TDSLFToolButtonItem::SetOnClick(const TNotifyEvent &value)
{
    // The handler is not compared with the old one, so each call reports a change.
    FOnClick = value;
    Changed();
}

int TDSLFToolButtonItem::Width() const
{
    if (FButton) {
        // An action is associated with its tool bar as well as with the widget that shows it. The
        // bar is skipped, since its width is that of the whole row; without a button widget the
        // stored width is returned.
        for (QObject *object : FButton->associatedObjects()) {
            if (auto *widget = qobject_cast<QWidget *>(object); widget && !qobject_cast<QToolBar *>(widget))
                return widget->width();
        }
    }
    return FWidth;
}

QString TDSLFToolButtonItem::DisplayName() const
{
    if (!FHint.isEmpty())
        return FHint;
    // Indexed by FStyle, so the names have to follow the order of the style values, with one entry
    // for each.
    static const char *const styleNames[] = {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"};
    return QString::fromLatin1(styleNames[FStyle]);
}

void TDSLFToolButtonItem::Assign(const TDSLFToolButtonItem &source)
{
    // The bracket merges the report from FPosition.Assign and the final Changed into one. The
    // button and the image slot are not copied; they belong to each item.
    BeginUpdate();
    FAction = source.FAction;
    FAllowAllUp = source.FAllowAllUp;
    FCaption = source.FCaption;
    FDown = source.FDown;
    FDropdownMenu = source.FDropdownMenu;
    FEnabled = source.FEnabled;
    FEnableDropdown = source.FEnableDropdown;
    FGrouped = source.FGrouped;
    FMenuItem = source.FMenuItem;
    FPopupMenu = source.FPopupMenu;
    FButtonType = source.FButtonType;
    FGlyphResourceName = source.FGlyphResourceName;
    FHint = source.FHint;
    FStyle = source.FStyle;
    FPosition.Assign(source.FPosition);
    FWidth = source.FWidth;
    FVisible = source.FVisible;
    FOnClick = source.FOnClick;
    Changed();
    EndUpdate();
}

void TDSLFToolButtonItem::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangePending) {
        // Cleared before the callback, so that a change made inside it is not lost or reported
        // twice.
        FChangePending = false;
        if (OnChange)
            OnChange();
    }
}

void TDSLFToolButtonItem::Changed()
{
    if (FUpdateCount > 0) {
        FChangePending = true;
        return;
    }
    if (OnChange)
        OnChange();
}

void TDSLFToolButtonItem::FreeButton()
{
    delete FButton;
}

// Can be called again after each change: the action is created once and then brought up to date.
void TDSLFToolButtonItem::ApplyToButton(TDSListFrame &frame)
{
    const bool separator = FStyle == tbsSeparator || FStyle == tbsDivider;
    if (!FButton) {
        // The tool bar becomes the parent, which Clicked relies on to find the neighbouring
        // buttons.
        FButton = new QAction(frame.ToolBar);
        FButton->setSeparator(separator);
        // With the action as context object, the connection ends when the action is deleted.
        QObject::connect(FButton, &QAction::triggered, FButton, [this] { Clicked(); });
    }
    // Has to come before widgetForAction below, which finds a tool button only for an action
    // already on the bar.
    Place(frame);
    FButton->setToolTip(FHint);
    FButton->setEnabled(FEnabled);
    if (!separator)
        ApplyImage(frame);
    FButton->setText(FCaption.isEmpty() ? FHint : FCaption);
    FButton->setCheckable(FStyle == tbsCheck);
    // Marks the action itself, so that Clicked of another item can recognise it without knowing
    // its item.
    FButton->setProperty("kvrGrouped", FGrouped && FStyle == tbsCheck);
    // Follows setCheckable, as only a checkable action can be checked. setChecked does not emit
    // triggered, so Clicked does not run here.
    FButton->setChecked(FStyle == tbsCheck && FDown);
    FButton->setMenu(FStyle == tbsDropDown || FEnableDropdown ? FDropdownMenu.data() : nullptr);
    if (auto *tool = qobject_cast<QToolButton *>(frame.ToolBar->widgetForAction(FButton))) {
        tool->setPopupMode(FEnableDropdown ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
        tool->setContextMenuPolicy(FPopupMenu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
        // Drops the handler of an earlier call; otherwise the same tool button would open the menu
        // once per call.
        QObject::disconnect(tool, &QWidget::customContextMenuRequested, nullptr, nullptr);
        if (FPopupMenu)
            QObject::connect(tool, &QWidget::customContextMenuRequested, tool, [this, tool](const QPoint &pos) {
                // Read again when the menu is requested, since it may have changed after the
                // connection was made.
                if (FPopupMenu)
                    FPopupMenu->popup(tool->mapToGlobal(pos));
            });
    }
}

void TDSLFToolButtonItem::Place(TDSListFrame &frame)
{
    QToolBar *bar = frame.ToolBar;
    QAction *main = frame.ButtonOf(FPosition.MainButton());
    QList<QAction *> actions = bar->actions();
    // The own action is taken out of the list, so that the index and the neighbours count only the
    // other actions and the button is never placed relative to itself.
    actions.removeOne(FButton);
    qsizetype at = actions.indexOf(main);
    // The alignment does not matter beside a hidden button. With A, B, hidden C and D, and C as
    // the main button, the search goes from index 2 to B at 1, and the button goes in before index
    // 2, directly after B. If nothing to the left is shown, it stops at index 0.
    if (!main->isVisible()) {
        // Directly after the nearest shown button to the left of the hidden one.
        while (at > 0 && !actions[at]->isVisible())
            --at;
        bar->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, FButton);
        return;
    }
    // For the other alignment the button goes before the main button's right neighbour; a null
    // neighbour makes insertAction append it at the end.
    if (FPosition.Align() == dstbaBefore)
        bar->insertAction(main, FButton);
    else
        bar->insertAction(at + 1 < actions.size() ? actions[at + 1] : nullptr, FButton);
}

void TDSLFToolButtonItem::ApplyImage(TDSListFrame &frame)
{
    TQorResList &resources = frame.ImageList->ResourceList();
    const QString name = FGlyphResourceName.trimmed();
    const bool wanted = FButtonType != btnCustom || !name.isEmpty();
    // The slot is added once and then refilled, so repeated changes do not pile up entries in the
    // shared image list. FSlotResource remembers what the slot holds and saves reloading an
    // unchanged picture.
    if (wanted && (FImageSlot < 0 || FSlotResource != FGlyphResourceName)) {
        if (FImageSlot < 0) {
            FImageSlot = FButtonType != btnCustom ? resources.AddGlyph(ButtonTypeGlyph(FButtonType))
                                                  : resources.AddResource(name);
        } else if (FButtonType != btnCustom) {
            resources.ReplaceGlyph(FImageSlot, ButtonTypeGlyph(FButtonType));
        } else {
            resources.ReplaceResource(FImageSlot, name);
        }
        FSlotResource = FGlyphResourceName;
    }
    // A cleared custom name removes the icon but keeps the slot, which serves the next name.
    if (FGlyphResourceName.isEmpty() || FImageSlot < 0) {
        FButton->setIcon(QIcon());
        return;
    }
    // The image index can differ from the slot number and may lie outside the list; the button
    // then gets an empty icon.
    const int image = resources.GetImageIndex(FImageSlot);
    FButton->setIcon(image >= 0 && image < frame.ImageList->Count()
                         ? QIcon(QPixmap::fromImage(frame.ImageList->Image(image)))
                         : QIcon());
}

// Runs after Qt has already switched a checkable action, so isChecked gives the state after the
// click.
void TDSLFToolButtonItem::Clicked()
{
    if (FGrouped && FStyle == tbsCheck && FButton->isChecked() && FButton->parent()) {
        // A grouped check button releases the other grouped ones on its tool bar.
        for (QAction *other : static_cast<QWidget *>(FButton->parent())->actions()) {
            // setChecked does not emit triggered, so releasing the others does not run their click
            // handlers.
            if (other != FButton && other->isCheckable() && other->property("kvrGrouped").toBool())
                other->setChecked(false);
        }
    }
    // A click on the pressed button of a group would release it; unless all may be up, it is
    // pressed again.
    if (FGrouped && FStyle == tbsCheck && !FButton->isChecked() && !FAllowAllUp)
        FButton->setChecked(true);
    // Stored before the handlers run, so that they read the new state. The action, the menu item
    // and OnClick are independent, and those that are set run in this order.
    FDown = FButton->isChecked();
    if (FAction)
        FAction->trigger();
    if (FMenuItem)
        FMenuItem->trigger();
    if (FOnClick)
        FOnClick(FButton);
}
