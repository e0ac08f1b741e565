#pragma once
// One extra tool button of the list frame: what the button shows and does,
// and where it stands (Position). The item owns its tool-bar action (the
// button) from the first ApplyToButton on and frees it with itself; the
// menus and actions it refers to are the caller's and may go away first.
//
// Any change of a property reaches the collection (and so the frame, which
// rebuilds its extra buttons), once per BeginUpdate/EndUpdate bracket;
// Enabled, Hint and Style do not notify: Enabled is applied to an existing
// button at once, Hint and Style at the next rebuild.

#include "framework/buttons/qorbuttons.h"
#include "framework/db/list/tdslftoolbuttonposition.h"

#include <QMenu>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QObject;
class TDSListFrame;

enum TToolButtonStyle : quint8 { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TDSLFToolButtonItem
{
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    TDSLFToolButtonItem();
    ~TDSLFToolButtonItem();
    TDSLFToolButtonItem(const TDSLFToolButtonItem &) = delete;
    TDSLFToolButtonItem &operator=(const TDSLFToolButtonItem &) = delete;

    // Clicking the button triggers the action.
    QAction *Action() const { return FAction; }
    void SetAction(QAction *value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value) { Set(FAllowAllUp, value); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value) { Set(FCaption, value); }
    bool Down() const { return FDown; }
    void SetDown(bool value) { Set(FDown, value); }
    QMenu *DropdownMenu() const { return FDropdownMenu; }
    void SetDropdownMenu(QMenu *value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool EnableDropdown() const { return FEnableDropdown; }
    void SetEnableDropdown(bool value) { Set(FEnableDropdown, value); }
    // Buttons of the check style that are grouped release one another.
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool value) { Set(FGrouped, value); }
    // Clicking the button triggers the menu item as well.
    QAction *MenuItem() const { return FMenuItem; }
    void SetMenuItem(QAction *value);
    // The button's context menu.
    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *value);
    // Ignored while ButtonType is not btnCustom.
    QString GlyphResourceName() const { return FGlyphResourceName; }
    void SetGlyphResourceName(const QString &value);
    // A type other than btnCustom sets GlyphResourceName to its standard glyph.
    TButtonType ButtonType() const { return FButtonType; }
    void SetButtonType(TButtonType value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &value) { FHint = value; }
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle value) { FStyle = value; }
    TDSLFToolButtonPosition &Position() { return FPosition; }
    const TDSLFToolButtonPosition &Position() const { return FPosition; }
    // The button's actual width while it exists; set for separators and
    // dividers.
    int Width() const;
    void SetWidth(int value) { Set(FWidth, value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { Set(FVisible, value); }
    TNotifyEvent OnClick() const { return FOnClick; }
    void SetOnClick(const TNotifyEvent &value);

    // The hint, or the style's name when there is none.
    QString DisplayName() const;

    // Copies every property with one notification.
    void Assign(const TDSLFToolButtonItem &source);
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // The tool-bar action of the item; nullptr before ApplyToButton.
    QAction *Button() const { return FButton; }
    // Frees the button (the frame rebuilds all extra buttons at once).
    void FreeButton();
    // Creates or updates the button on the frame's tool bar and places it
    // by Position.
    void ApplyToButton(TDSListFrame &frame);
    // The slot of the item's glyph in the frame's image list; -1 for none.
    int ImageSlot() const { return FImageSlot; }

    // Set by the collection.
    std::function<void()> OnChange;

private:
    template <typename T>
    void Set(T &target, const T &value)
    {
        if (target == value)
            return;
        target = value;
        Changed();
    }
    void Changed();
    void Place(TDSListFrame &frame);
    void ApplyImage(TDSListFrame &frame);
    void Clicked();

    QPointer<QAction> FAction;
    bool FAllowAllUp = false;
    QString FCaption;
    bool FDown = false;
    QPointer<QMenu> FDropdownMenu;
    bool FEnabled = true;
    bool FEnableDropdown = false;
    bool FGrouped = false;
    QPointer<QAction> FMenuItem;
    QPointer<QMenu> FPopupMenu;
    QString FGlyphResourceName;
    TButtonType FButtonType = btnCustom;
    QString FHint;
    TToolButtonStyle FStyle = tbsButton;
    TDSLFToolButtonPosition FPosition;
    int FWidth = 0;
    bool FVisible = true;
    TNotifyEvent FOnClick;

    QPointer<QAction> FButton;
    int FImageSlot = -1;
    QString FSlotResource;
    int FUpdateCount = 0;
    bool FChangePending = false;
};
