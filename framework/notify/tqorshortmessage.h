#pragma once
// What a short message shows and how; the service that shows it takes the
// object over.

#include <QString>

class TQORShortMessage
{
public:
    QString Caption;
    QString Text;
    // Least width of the window in pixels.
    int Width = 250;
    // Seconds before the window closes by itself.
    int DisplayTime = 20;
    // Resource name of the image; empty = no image.
    QString ImageName;
    // Colour scheme: 0 the standard look, 1 blue, 2 green, 3 yellow, 4 red.
    quint8 Kind = 0;
    bool ShowPin = true;
    bool ShowClose = true;
    // Height of the window in pixels; 0 or less fits the window to its text.
    int Height = 0;
};
