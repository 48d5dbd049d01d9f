/*
 * Posts numbered messages with two integers through Qt's event queue and checks when and how they
 * arrive. A receiver overrides event(), keeps the messages of one number and leaves the others to
 * QObject; a second test checks recognition and the event types without a queue.
 */
#include "ui/UserMessage.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "TestApp.h"

namespace {

class Receiver : public QObject {
public:
    struct Received {
        int message;
        qintptr wParam;
        qintptr lParam;
    };
    std::vector<Received> received;

protected:
    bool event(QEvent* e) override {
        // A null result means another kind of event or another message number.
        if (const ui::UserMessageEvent* m = ui::AsUserMessage(e, ui::WM_ACTUALISER)) {
            received.push_back({m->message(), m->wParam(), m->lParam()});
            return true;
        }
        return QObject::event(e);
    }
};

TEST(UserMessage, IsPostedAndDeliveredLater) {
    TestApp();
    Receiver receiver;
    ui::PostUserMessage(&receiver, ui::WM_ACTUALISER, 1, -2);
    // This one goes to QObject::event, which is why two messages are recorded out of three.
    ui::PostUserMessage(&receiver, ui::WM_POSTSHOW);
    ui::PostUserMessage(&receiver, ui::WM_ACTUALISER);
    EXPECT_TRUE(receiver.received.empty());
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(receiver.received.size(), 2u);
    EXPECT_EQ(receiver.received[0].message, ui::WM_ACTUALISER);
    EXPECT_EQ(receiver.received[0].wParam, 1);
    EXPECT_EQ(receiver.received[0].lParam, -2);
    EXPECT_EQ(receiver.received[1].wParam, 0);
    EXPECT_EQ(receiver.received[1].lParam, 0);
}

TEST(UserMessage, IsRecognisedByItsNumberOnly) {
    const ui::UserMessageEvent activate(ui::WM_ACTIVERINSTANCE);
    EXPECT_EQ(activate.type(), QEvent::User + 10);
    EXPECT_TRUE(ui::IsUserMessage(&activate, ui::WM_ACTIVERINSTANCE));
    EXPECT_FALSE(ui::IsUserMessage(&activate, ui::WM_DEMARRAGE));
    // It has the same type number but is a plain QEvent without parameters, so it must not be
    // taken for a message.
    const QEvent plain(static_cast<QEvent::Type>(QEvent::User + ui::WM_ACTIVERINSTANCE));
    EXPECT_FALSE(ui::IsUserMessage(&plain, ui::WM_ACTIVERINSTANCE));
    EXPECT_FALSE(ui::IsUserMessage(nullptr, ui::WM_ACTIVERINSTANCE));
    EXPECT_EQ(ui::UserMessageEvent(ui::WM_ACTUALISER).type(), QEvent::User + 100);
    EXPECT_EQ(ui::UserMessageEvent(ui::WM_POSTSHOW).type(), QEvent::User + 101);
    EXPECT_EQ(ui::UserMessageEvent(ui::WM_DEMARRAGE).type(), QEvent::User + 11);
}

} // namespace
