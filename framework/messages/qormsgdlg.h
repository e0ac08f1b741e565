#pragma once
// The functions through which the program shows its messages and asks its
// questions. Each one takes a fresh object from MsgDlgFactory, sets a fixed
// set of its properties, shows it and turns the pressed button into its
// result. A hyperlink handler, where offered, activates links in the texts;
// user data is kept with the message and never called.
//
// Texts may hold "\r" and "\r\n" line breaks; they reach the message unchanged.

#include "framework/messages/iqormsgdlg.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <exception>

using THyperlinkClick = IQORMsgDlg::THyperlinkClick;
using TUserData = IQORMsgDlg::TUserData;

// Information icon, title "Informationen".
void InfoDlg(const QString &Msg, const THyperlinkClick &OnHyperlinkClick = {});
void InfoDlgCaption(const QString &Caption, const QString &Msg, const THyperlinkClick &OnHyperlinkClick = {});

// Warning icon, title "Warnung".
void WarningDlg(const QString &Msg, const THyperlinkClick &OnHyperlinkClick = {});
void WarningDlgCaption(const QString &Caption, const QString &Msg, const THyperlinkClick &OnHyperlinkClick = {});

// Error icon, title "Fehler".
void ErrorDlg(const QString &Msg, const TUserData &UserData = {}, const THyperlinkClick &OnHyperlinkClick = {});
void ErrorDlgCaption(const QString &Caption, const QString &Msg, const TUserData &UserData = {},
                     const THyperlinkClick &OnHyperlinkClick = {});

// ErrorDlg with the message Format(FormatText, Args): "%s" takes the next
// argument, "%%" is a percent sign. Any other directive, or a "%s" without an
// argument left, raises EConvertError before anything is shown; surplus
// arguments are ignored.
void ErrorDlgFmt(const QString &FormatText, const QStringList &Args, const TUserData &UserData = {},
                 const THyperlinkClick &OnHyperlinkClick = {});

// ErrorDlg with an expandable details text, shown in the program's own dialog.
void ErrorDlgDetails(const QString &Msg, const QString &DetailsText, const TUserData &UserData = {});

// Question with Yes and No, plus Cancel when AllowCancel; no default button.
// Returns mrYes, mrNo or (only with AllowCancel) mrCancel.
int ConfirmDlg(const QString &Msg, bool AllowCancel, const THyperlinkClick &OnHyperlinkClick = {});
int ConfirmDlgCaption(const QString &Caption, const QString &Msg, bool AllowCancel,
                      const THyperlinkClick &OnHyperlinkClick = {});

// Question with Yes and No, Yes the default; true when Yes was pressed.
bool YesNoDlg(const QString &Msg, const THyperlinkClick &OnHyperlinkClick = {});
bool YesNoDlgCaption(const QString &Caption, const QString &Msg, const THyperlinkClick &OnHyperlinkClick = {});

// Question with Yes and No, No the default; true when No was pressed.
bool NoYesDlg(const QString &Msg, const THyperlinkClick &OnHyperlinkClick = {});
bool NoYesDlgCaption(const QString &Caption, const QString &Msg, const THyperlinkClick &OnHyperlinkClick = {});

// Information with caller-defined buttons. Buttons is a list of captions
// separated by ";" with '"' as quote character; unquoted blanks also separate
// captions, so a caption with blanks is written in quotes. The default button
// is Cancel with AllowCancel, else the first custom button (mrCustom) when
// Buttons holds any, else none. With a countdown the message presses OK when it
// runs out. Returns the identifier of the pressed button.
int ButtonDlg(const QString &Caption, const QString &Text, int CountDown, bool AllowCancel, const QString &Buttons,
              const QString &Instruction, const THyperlinkClick &OnHyperlinkClick = {});

// Asks for a line of text, starting with Value. True when OK was pressed; only
// then does Value receive the entered text. A null PasswordChar shows the text
// plainly; MaxLength 0 is unlimited; Icon as IQORMsgDlg::Icon.
bool InputDlg(const QString &Caption, const QString &Text, QString &Value, int CountDown, QChar PasswordChar,
              int InputWidth, quint8 Icon, int MaxLength, const THyperlinkClick &OnHyperlinkClick = {});

// The standard error box for an exception that reached the user: error icon, the
// application's title, the message (Exception::Message(), else what() as UTF-8),
// OK only. What the engine raised goes through the mapping of dbrefusal.h
// instead: a known refusal with its German text, any other as "Es ist ein
// Fehler aufgetreten.", the engine's text under "Details...".
void ShowException(const std::exception &e);
void ShowErrorBox(const QString &message);

// The plain standard message box: no icon, the application's title, OK only.
void ShowMessage(const QString &message);

// The class library's delimited text with ";" and '"': blanks and control
// characters outside quotes also end an item, a doubled quote inside quotes is
// one quote, and a delimiter at the very end adds an empty item. ButtonDlg
// splits its captions so.
QStringList SplitDelimited(const QString &text);
