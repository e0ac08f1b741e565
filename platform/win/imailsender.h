#pragma once
// Sends a message with files attached through the desktop's mail program.
// No sender ships with the program: a module that can reach a mail program
// registers one, and until then mail cannot be sent (the backup dialog then
// offers no e-mail target).

#include <QString>
#include <QStringList>

#include <memory>

class IMailSender
{
public:
    virtual ~IMailSender() = default;

    // Hands one message to the mail program: Subject and Body as given,
    // every recipient as a primary recipient, every file (full path) as an
    // attachment. Returns 0 when it was sent, else the code of the failure
    // in the numbering of Simple MAPI (1: cancelled or no mail service, 2:
    // unknown failure, 11: attachment not found, ...).
    virtual int Send(const QString &subject, const QString &body, const QStringList &recipients,
                     const QStringList &files) = 0;
};

// The registered sender, or nullptr.
IMailSender *RegisteredMailSender();
// Registers Sender (nullptr: none) and returns the one registered before.
std::shared_ptr<IMailSender> RegisterMailSender(std::shared_ptr<IMailSender> sender);
