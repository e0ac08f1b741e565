#pragma once
// The document-archive component: owns the archive's data module (made on
// first use) and connects its database on request. The archive's tree
// window and its document operations are not part of this program; the
// backup and restore dialogs use only the database.
//
// Work files of the archive live in TempPfad + "QORDBA"; that folder and
// every listed temporary file are deleted when the component goes.

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TdmArchiv;
class TIBDatabase;
class TQORIbDb;

enum TBelegTyp { btAlle, btBeleg, btReport, btBericht, btBenutzer, btStapel };
enum TDisplayOption : quint8 {
    doShowFilter = 1,
    doShowAttribute = 2,
    doShowAttributeFilter = 4,
    doShowSystemAttribute = 8,
};

class TQORDBA : public QObject
{
    Q_OBJECT

public:
    // TempPfad starts as the user's private work folder; raises Exception
    // when that cannot be made.
    explicit TQORDBA(QObject *owner = nullptr);
    ~TQORDBA() override;

    QString Bearbeiter() const { return FBearbeiter; }
    void SetBearbeiter(const QString &value) { FBearbeiter = value; }
    QString TempPfad() const { return FTempPfad; }
    void SetTempPfad(const QString &value) { FTempPfad = value; }
    QString SpeicherPfad() const { return FSpeicherPfad; }
    void SetSpeicherPfad(const QString &value) { FSpeicherPfad = value; }
    // The product the archive works for; handed on to the database.
    int Programm() const { return FProgramm; }
    void SetProgramm(int value);
    // A set of TDisplayOption; applied to the tree window, which this
    // program never makes.
    quint8 Options() const { return FOptions; }
    void SetOptions(quint8 value) { FOptions = value; }
    int NodeHoehe() const { return FNodeHoehe; }
    void SetNodeHoehe(int value) { FNodeHoehe = value; }

    QFont FontRoot;
    QFont FontFolder1;
    QFont FontFolder2;
    QFont FontFolderX;
    QFont FontDocument;

    // The program sets the archive database's name and parameters here.
    std::function<void(TIBDatabase *database)> OnParameter;
    // Clearing CanOpen keeps Connect from opening the archive.
    std::function<void(bool &canOpen)> OnBeforeOpen;

    // The archive database; makes the data module when missing.
    TQORIbDb *GetDatabase();
    TdmArchiv *DataModule() const { return FDataModule; }
    // OnBeforeOpen, OnParameter, then TdmArchiv::ConnectArchive.
    void Connect();

    // A file deleted when the component goes.
    void AddTempFile(const QString &fileName) { FTempFiles << fileName; }

private:
    QString FBearbeiter = QStringLiteral("##");
    QString FTempPfad;
    QString FSpeicherPfad;
    int FProgramm;
    quint8 FOptions = 0;
    int FNodeHoehe = 18;
    TdmArchiv *FDataModule = nullptr;
    QStringList FTempFiles;
};
