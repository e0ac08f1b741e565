#pragma once
// What the main window's dialogs need of the capture frame: its reload,
// the capture options read again, the question about a pending row before a
// reload, the personnel number
// it shows, and the keys of its current row's employee, wage type, cost
// centre and cost unit as they were when a pick list was opened (the pick
// lists position on them).

#include <QString>

class ICaptureFrame
{
public:
    virtual ~ICaptureFrame() = default;

    // Re-reads the current client and month and rebuilds columns and input
    // panel.
    virtual void ReloadErfassungsmaske() = 0;
    // Reads the current client's capture options again where the frame
    // keeps a copy of them, so that a change takes effect at once even when
    // the frame is not rebuilt.
    virtual void ReadCaptureOptions() {}
    // Saves or discards a row being edited, as the user answers; false when
    // its save failed: the row stays as typed, and whatever would reload the
    // frame (or change its client or month) must not happen.
    virtual bool PostBeforeReload() = 0;

    virtual QString PersonalNr() const = 0;
    virtual qint64 RememberedPersonalID() const = 0;
    virtual qint64 RememberedLohnartID() const = 0;
    virtual qint64 RememberedKostenstelleID() const = 0;
    virtual qint64 RememberedKostentraegerID() const = 0;
};
