#pragma once
// The employee's note of the month in the capture frame: one per employee
// and month, however many workstations save a first one at once, and the
// templates the clerk appends to it.
//
// Lives in the frame, which must outlive it; works on the frame's note
// dataset and memo.

class TIBSQL;
class TframeBewdat;
class TfrmMain;

class TCaptureNote
{
public:
    TCaptureNote(TframeBewdat &frame, TfrmMain &main);
    TCaptureNote(const TCaptureNote &) = delete;
    TCaptureNote &operator=(const TCaptureNote &) = delete;

    // A new or changed note waits to be saved.
    bool NotePending() const;
    // Leaves the note being typed: a changed one is posted, an empty new
    // note is dropped, not inserted. False when the checks or the server
    // refused the post: the note stays with what was typed.
    bool PostNote();
    // "Vorlagen...": a template chosen goes after what the memo shows.
    void actVorlageExecute();
    void ibdsMemoBeforePost();

private:
    // A first note while another workstation stored one for the employee
    // and month meanwhile: the typed text goes into that note instead (the
    // later save wins). The month's row is locked in the write transaction
    // up to the save's commit, so that two first notes cannot be stored side
    // by side at the same moment either; a save that finds another one under
    // way for longer than a moment is refused in German and keeps its text.
    // False when refused.
    bool JoinStoredNote();
    // Takes the lock of the first-note saves of the current month on Sql's
    // transaction, waiting a moment for one under way; throws otherwise.
    void LockNoteMonth(TIBSQL &sql);
    // After a note's save failed: the lock of JoinStoredNote goes. False.
    bool ReleaseNoteLock();

    TframeBewdat &FFrame;
    TfrmMain &FMain;
};
