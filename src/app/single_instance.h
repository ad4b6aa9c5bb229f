#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

// The per-user place of the lock file and the hand-off socket named after the
// single-instance identifier.
struct InstanceNames {
    QString lockPath;
    QString socketPath;
    static InstanceNames forIdentifier(const QString &identifier);
};

// An exclusive advisory lock held for the life of the process; the system frees it
// when the process ends, so a lock left by a dead process is free again.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    bool tryAcquire(const QString &path);

private:
    int m_fd = -1;
};

enum class HandOffResult { Delivered, NoInstance, BecameFirst };

// Second start: delivers list to the running instance and waits until it has been
// handled. While no instance listens (it may still be starting) it retries for
// retryMs; if meanwhile the lock comes free it takes it and reports BecameFirst.
HandOffResult deliverHandOff(const InstanceNames &names, InstanceLock &lock, const QString &list,
                             int retryMs = 2000, int ackTimeoutMs = 60000);

// First instance: listens on the per-user socket and passes the paths of each
// well-formed list to the handler on the user-interface thread, then acknowledges it.
class HandOffServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList &paths)>;

    explicit HandOffServer(Handler handler, QObject *parent = nullptr);
    ~HandOffServer() override;
    bool listen(const QString &socketPath);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);

    Handler m_handler;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_buffers;
};
