#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace ui {

// One running instance per user and key, over a local socket whose name is derived from the key and
// the user id, in the user's private runtime folder. The first instance listens; a later one notifies
// it and ends. Both calls need the application object (they run a short local event loop).
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket name used for the key.
    QString serverName() const;

    // Tells a running first instance to come forward. True when one answered within a short time.
    bool notifyRunningInstance();

    // Becomes the first instance: listens on the socket, replacing a stale one left by an instance
    // that ended without closing it. False when another instance listens or the socket cannot be taken.
    bool listen();

signals:
    // A later instance asked this one to come forward.
    void activationRequested();

private:
    void onNewConnection();

    QString serverName_;
    QLocalServer* server_ = nullptr;
};

} // namespace ui
