#pragma once
// A capture frame as the master-data dialogs see it: the personnel number
// it shows, the keys it remembers, and how often it was asked to save its
// pending row and to reload (with what each call does besides).

#include "app/mainwindow/icaptureframe.h"

#include <functional>

class FakeFrame : public ICaptureFrame
{
public:
    void ReloadErfassungsmaske() override
    {
        ++reloads;
        if (onReload)
            onReload();
    }
    bool PostBeforeReload() override
    {
        ++posts;
        if (onPost)
            onPost();
        return true;
    }
    QString PersonalNr() const override { return personalNr; }
    qint64 RememberedPersonalID() const override { return personalID; }
    qint64 RememberedLohnartID() const override { return lohnartID; }
    qint64 RememberedKostenstelleID() const override { return kostenstelleID; }
    qint64 RememberedKostentraegerID() const override { return kostentraegerID; }

    QString personalNr;
    qint64 personalID = 0;
    qint64 lohnartID = 0;
    qint64 kostenstelleID = 0;
    qint64 kostentraegerID = 0;
    int posts = 0;
    int reloads = 0;
    std::function<void()> onPost;
    std::function<void()> onReload;
};
