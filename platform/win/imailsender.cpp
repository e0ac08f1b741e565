/*
 * Keeps one mail sender for the process, empty until one is registered.
 */
#include "platform/win/imailsender.h"

namespace {

std::shared_ptr<IMailSender> &Sender()
{
    static std::shared_ptr<IMailSender> sender;
    return sender;
}

} // namespace

IMailSender *RegisteredMailSender()
{
    // The caller only borrows this pointer; it lasts while somebody still shares ownership.
    return Sender().get();
}

std::shared_ptr<IMailSender> RegisterMailSender(std::shared_ptr<IMailSender> sender)
{
    std::shared_ptr<IMailSender> previous = std::move(Sender());
    Sender() = std::move(sender);
    return previous;
}
