#pragma once
// Routines of the base form's module: the registry key of a form's placement,
// the rectangle routines that keep a window on a monitor, and the form that
// counts as the application's main form.
//
// Rectangles are window geometries without the frame (QWidget::geometry());
// their right and bottom edges are left() + width() and top() + height().
// The registry key prefix FormRegistryKeyPrefix lives with the folder
// routines (framework/core/qorfolders.h); start-up sets it.

#include "framework/core/qorfolders.h"

#include <QRect>
#include <QString>
#include <QWidget>

struct QMetaObject;

// Enter moves the focus on like Tab.
inline constexpr bool EnterAsTab = true;
// Ctrl+PageUp and Ctrl+PageDown switch the pages of the enclosing tab widget.
inline constexpr bool CtrlPageSwitchesTabs = true;

// Windows of a host program, when the kit runs inside one; 0 in this program.
extern WId HostWindowHandle;
extern WId HostOwnerWindowHandle;

// FormRegistryKeyPrefix + the class name of FormClass. Throws Exception
// "Der Registry-Key des Formulars "<class>" ist nicht ausgefüllt." while the
// prefix is empty.
QString GetFormRegistryKey(const QMetaObject &formClass);

// Keeps R on the monitor nearest to it (the one it overlaps most, else the
// closest): a sizeable window is shrunk to the monitor's work area; any
// window is moved back over the right and bottom edges, then over the left
// and top edges, so its top-left corner always lies in the work area.
// Without a screen R is returned unchanged.
QRect FitRectToWorkArea(const QRect &r, bool sizeable);

// A rectangle of Inner's size centred in Outer (halves rounded toward zero).
QRect CenterRect(const QRect &inner, const QRect &outer);

// The frame rectangle of the host window; empty while its handle is 0 or no
// window of this process has it.
QRect GetHostWindowRect();
QRect GetHostOwnerWindowRect();

// The application's main form: the window that other forms centre on when
// they have no owner of their own. nullptr until one is set, and again once
// it is destroyed.
QWidget *ApplicationMainForm();
void SetApplicationMainForm(QWidget *form);
