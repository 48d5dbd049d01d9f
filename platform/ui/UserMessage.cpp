/*
 * Creates, queues and recognises numbered events that carry two integers.
 */
#include "ui/UserMessage.h"

#include <QCoreApplication>

namespace ui {

UserMessageEvent::UserMessageEvent(int n, qintptr wParam, qintptr lParam)
    : QEvent(eventType(n)), wParam_(wParam), lParam_(lParam) {}

void PostUserMessage(QObject* target, int n, qintptr wParam, qintptr lParam) {
    // The event queue takes ownership of the event, which must therefore come from the heap.
    QCoreApplication::postEvent(target, new UserMessageEvent(n, wParam, lParam));
}

const UserMessageEvent* AsUserMessage(const QEvent* event, int n) {
    if (!event || event->type() != UserMessageEvent::eventType(n))
        return nullptr;
    // A plain QEvent may bear the same number; the cast then yields nullptr.
    return dynamic_cast<const UserMessageEvent*>(event);
}

} // namespace ui
