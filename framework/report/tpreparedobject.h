#pragma once
// One object of a prepared page, placed on the paper: position and size in
// centimetres from the paper's top left corner, the text final. A line is
// kept in the same form: its colour is the frame colour, it has no text.

#include "framework/report/treportmemo.h"

struct TPreparedObject : public TReportMemo
{
    enum class TKind { Memo, Line };

    TPreparedObject() : TReportMemo(QString()) {}
    TPreparedObject(const TReportMemo &memo, TKind kind) : TReportMemo(memo), Kind(kind) {}

    TKind Kind = TKind::Memo;
    // How far its page has shrunk since the text was set (1: not at all).
    // The text keeps the lines it was set in and is drawn to this scale, so
    // that paper shrunk to a printer's margins breaks it as the preview does.
    double Scale = 1.0;
};
