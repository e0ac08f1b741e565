#pragma once
// The program's application object. An exception that an event handler lets
// through is shown in the standard error box (ShowException) and ends only the
// event that raised it; no exception crosses Qt's event dispatch, which is not
// built to be unwound. Around each delivery it applies the keys and edit
// rules of TControlRules.

#include <QApplication>

class TQORApplication : public QApplication
{
    Q_OBJECT

public:
    TQORApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // What notify does, for any application object: delivers Event to Receiver
    // through Application's own QApplication::notify and shows an exception
    // derived from std::exception that escapes it. Returns whether the event
    // was handled; false after an exception.
    static bool GuardedNotify(QApplication *application, QObject *receiver, QEvent *event);
};
