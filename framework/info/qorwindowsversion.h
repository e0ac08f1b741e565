#pragma once
// One line that names the running operating system, for the program
// information and for the system details of a support mail.
//
// On Linux the line is the system's name and version: PRETTY_NAME of
// os-release, then the kernel release and the processor architecture, e.g.
// "Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64, x86_64)". Where a
// Windows version number (major, minor, build) is shown, the first three
// numbers of the kernel release stand for it.
//
// The naming rules of the Windows product line are kept as a pure function
// over given version data, so that the texts of files and mails written by
// the Windows program can be reproduced and checked.

#include <QString>

#include <functional>

// ---- Windows product names -----------------------------------------------------

// The version data a Windows system reports. Extended: the service-pack
// numbers, suite mask and product type are valid.
struct TWindowsVersionData
{
    bool Readable = true;
    bool Extended = true;
    quint32 Major = 0;
    quint32 Minor = 0;
    quint32 BuildNumber = 0;
    quint32 PlatformId = 2; // 0 Win32s, 1 Windows 9x, 2 NT family
    QString CSDVersion;     // service-pack text
    quint16 SuiteMask = 0;
    quint8 ProductType = 1; // 1 workstation, 2 domain controller, 3 server
    quint16 ProcessorArchitecture = 0; // 6 Itanium, 9 x64
    bool ServerR2 = false;
    bool MediaCenter = false;
    bool TabletPC = false;
    bool Starter = false;
    bool FundamentalsInstalled = false;
    double MediaCenterVersion = 0; // 0 when unknown
    QString ProductTypeText;       // "WINNT", "LANMANNT", "SERVERNT" or empty
    bool HotfixQ246009 = false;
    QString WmiCaption;            // the system's own caption; may be empty
};

// The product, edition, service pack and build of Data. Text is what the
// caller passed in; platforms and versions the table does not know leave it.
QString WindowsVersionText(const TWindowsVersionData &data, const QString &text = QString());

// ---- The running system --------------------------------------------------------

extern const QString VersionErrorText; // "Fehler bei der Ermittlung der Windows-Version"

// What the system says about itself; empty parts when it does not say.
struct TSystemRelease
{
    QString PrettyName;
    QString KernelRelease;
    QString Architecture;
};

// The line of Release; VersionErrorText when neither name nor kernel is known.
QString SystemVersionText(const TSystemRelease &release);

// PRETTY_NAME of an os-release file, quotes and escapes removed; empty
// when the file cannot be read or has none.
QString ReadOsReleasePrettyName(const QString &fileName);

// The release of the running system: /etc/os-release (else
// /usr/lib/os-release), the kernel release and the architecture.
TSystemRelease RunningSystemRelease();

// Puts another source in place of the running system (tests); an empty
// function puts the running system back.
using TSystemReleaseSource = std::function<TSystemRelease()>;
void SetSystemReleaseSource(TSystemReleaseSource source);
TSystemRelease CurrentSystemRelease();

// Fills Text with SystemVersionText of the current source; never raises.
void GetWindowsVersionText(QString &text);

struct TWindowsVersionNumbers
{
    int Major = 0;
    int Minor = 0;
    int Build = 0;
};

// The first numbers of a kernel release ("6.1.0-18-amd64" gives 6, 1, 0); all
// 0 when it does not start with "major.minor".
TWindowsVersionNumbers KernelVersionNumbers(const QString &release);
// "%d.%d.%d" of the current source's kernel release.
QString WindowsVersionNumberText();
