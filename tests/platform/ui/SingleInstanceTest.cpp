/*
 * Checks how a program finds out that it is already running and asks the first instance to come
 * forward over a local socket. The instances here live in one process and share a key: one listens
 * and counts activation requests, others notify it. Further cases cover a key with no listener, a
 * socket file left behind and a client that sends the wrong bytes.
 */
#include "ui/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "PrintQString.h"
#include "TestApp.h"

namespace {

// A random key keeps the tests away from a running program and from each other's sockets. Twelve
// characters keep the socket path short, as sun_path is limited.
QString UniqueKey() {
    return "LedgoraTest_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Leaves a socket file that nobody listens on, as an instance that crashed would.
void MakeStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    // Strictly less, so that a zero byte of the cleared structure still ends the path.
    ASSERT_LT(static_cast<std::size_t>(bytes.size()), sizeof address.sun_path);
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    // Binding creates the file. With no call to listen, connections to it are refused, and closing
    // the descriptor leaves the file in place.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
};

TEST_F(SingleInstanceTest, ALaterInstanceBringsTheFirstForward) {
    const QString key = UniqueKey();
    ui::SingleInstance first(key);
    int requests = 0;
    QObject::connect(&first, &ui::SingleInstance::activationRequested, [&requests] { ++requests; });
    ASSERT_TRUE(first.listen());

    ui::SingleInstance second(key);
    EXPECT_TRUE(second.notifyRunningInstance());
    // No event loop runs between the call and this check, so the request must have been delivered
    // before the call returned.
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(ui::SingleInstance(key).notifyRunningInstance());
    EXPECT_EQ(requests, 2);
}

TEST_F(SingleInstanceTest, NameIsPerKeyAndPerUser) {
    const ui::SingleInstance a(QStringLiteral("ZVQLedgora_MainFrame"));
    // The name is a full path ending in key and user number, for example
    // "/ZVQLedgora_MainFrame-1000", and is known before listening.
    EXPECT_TRUE(a.serverName().endsWith("/ZVQLedgora_MainFrame-" + QString::number(::getuid())));
    EXPECT_NE(a.serverName(), ui::SingleInstance(QStringLiteral("Devizo")).serverName());
}

TEST_F(SingleInstanceTest, NobodyAnswersWhenNoInstanceRuns) {
    const QString key = UniqueKey();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ui::SingleInstance(key).notifyRunningInstance());

    ui::SingleInstance crashed(key);
    MakeStaleSocket(crashed.serverName());
    EXPECT_FALSE(ui::SingleInstance(key).notifyRunningInstance());
    EXPECT_TRUE(QFile::exists(crashed.serverName())); // notifying changes no file
    // Covers both failed attempts together, since a starting program waits for this answer.
    EXPECT_LT(clock.elapsed(), 1500);

    ui::SingleInstance next(key);
    int requests = 0;
    QObject::connect(&next, &ui::SingleInstance::activationRequested, [&requests] { ++requests; });
    // Listening must succeed although the abandoned file still holds the name.
    ASSERT_TRUE(next.listen());
    EXPECT_TRUE(ui::SingleInstance(key).notifyRunningInstance());
    EXPECT_EQ(requests, 1);
}

TEST_F(SingleInstanceTest, IgnoresAClientThatSendsSomethingElse) {
    const QString key = UniqueKey();
    ui::SingleInstance first(key);
    int requests = 0;
    QObject::connect(&first, &ui::SingleInstance::activationRequested, [&requests] { ++requests; });
    ASSERT_TRUE(first.listen());

    QLocalSocket intruder;
    intruder.connectToServer(first.serverName());
    ASSERT_TRUE(intruder.waitForConnected(1000));
    intruder.write("bonjour!\n");
    intruder.flush();
    QElapsedTimer clock;
    clock.start();
    // The listening side lives in this thread and needs the event loop to read and hang up; the
    // time limit ends the loop if it doesn't.
    while (intruder.state() != QLocalSocket::UnconnectedState && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(intruder.state(), QLocalSocket::UnconnectedState);
    EXPECT_EQ(requests, 0);
    EXPECT_TRUE(ui::SingleInstance(key).notifyRunningInstance());
}

} // namespace
