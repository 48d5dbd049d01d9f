#include "ui/SingleInstance.h"

#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace ui {

namespace {

const QByteArray kRequest = QByteArrayLiteral("activer\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kAnswerTimeoutMs = 2000;
constexpr int kProbeTimeoutMs = 500;

// Whether an instance accepts connections on `name` (a stale socket file refuses them).
bool SomeoneListens(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool connected = socket.waitForConnected(kProbeTimeoutMs);
    socket.abort();
    return connected;
}

// The user's runtime folder, private to the user, so that no one else can take the name first.
const QString& SocketFolder() {
    static const QString folder = [] {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        return runtime.isEmpty() ? QDir::tempPath() : runtime;
    }();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), serverName_(SocketFolder() + u'/' + key + u'-' + QString::number(::getuid())) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const {
    return serverName_;
}

bool SingleInstance::notifyRunningInstance() {
    QLocalSocket socket;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    bool answered = false;
    QByteArray received;
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::connected, &loop, [&socket] { socket.write(kRequest); });
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        received += socket.read(kAnswer.size() - received.size());
        if (received.size() >= kAnswer.size()) {
            answered = received == kAnswer;
            loop.quit();
        }
    });
    connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    socket.connectToServer(serverName_);
    if (socket.state() == QLocalSocket::UnconnectedState)
        return false;
    timeout.start(kAnswerTimeoutMs);
    loop.exec();
    socket.abort();
    return answered;
}

bool SingleInstance::listen() {
    if (server_)
        return true;
    // Listening replaces the socket file, so a live instance must be recognised first; a socket file
    // that refuses connections was left by an instance that ended without closing it.
    if (SomeoneListens(serverName_))
        return false;
    QLocalServer::removeServer(serverName_);
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName_))
        return false;
    server_ = server.release();
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never sends the request is dropped.
        QTimer::singleShot(kAnswerTimeoutMs, socket, [socket] { socket->abort(); });
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            *received += socket->read(kRequest.size() - received->size());
            if (received->size() < kRequest.size())
                return;
            if (*received == kRequest) {
                socket->write(kAnswer);
                socket->flush();
                socket->disconnectFromServer();
                emit activationRequested();
            } else {
                socket->abort();
            }
        });
    }
}

} // namespace ui
