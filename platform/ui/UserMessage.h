#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

namespace ui {

// Window messages posted between windows, numbered from QEvent::User.
constexpr int WM_ACTIVERINSTANCE = 10; // a second instance asks the first to come forward
constexpr int WM_DEMARRAGE = 11;       // the main window starts its work once shown
constexpr int WM_ACTUALISER = 100;     // a child window refreshes its data
constexpr int WM_POSTSHOW = 101;       // a modal window starts its long work once shown

// The posted message QEvent::User + n with its two parameters.
class UserMessageEvent : public QEvent {
public:
    UserMessageEvent(int n, qintptr wParam = 0, qintptr lParam = 0);

    int message() const { return type() - QEvent::User; }
    qintptr wParam() const { return wParam_; }
    qintptr lParam() const { return lParam_; }

    static QEvent::Type eventType(int n) { return static_cast<QEvent::Type>(QEvent::User + n); }

private:
    qintptr wParam_;
    qintptr lParam_;
};

// Posts message n to `target` (queued, handled by the target's event loop; never sent directly).
void PostUserMessage(QObject* target, int n, qintptr wParam = 0, qintptr lParam = 0);

// The user message carried by `event` when it is message n, else nullptr.
const UserMessageEvent* AsUserMessage(const QEvent* event, int n);

// Whether `event` is message n.
inline bool IsUserMessage(const QEvent* event, int n) {
    return AsUserMessage(event, n) != nullptr;
}

} // namespace ui
