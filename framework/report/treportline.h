#pragma once
// A horizontal or vertical line of a report band (one of width and height is
// 0), in centimetres from the band's top left corner.

#include <QString>

#include <utility>

#include <QtGlobal>

class TReportLine
{
public:
    explicit TReportLine(QString name) : Name(std::move(name)) {}

    QString Name;
    double LeftCm = 0.0;
    double TopCm = 0.0;
    double WidthCm = 0.0;
    double HeightCm = 0.0;
    quint32 Color = 0x000000;
    bool Visible = true;
    // Off: shown on screen but left out when printing.
    bool Printable = true;
};
