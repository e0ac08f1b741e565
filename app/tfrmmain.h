#pragma once
// The main window. Destroying it frees the data module, after every window
// that could still use the connection is gone.

#include <QMainWindow>

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    void FormDestroy();
};
